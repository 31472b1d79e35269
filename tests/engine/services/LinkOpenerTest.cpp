/*
 * Checks which links the opener lets through, what it logs and what it returns. The fixture
 * captures the log and hands the opener a callback that notes the links it gets instead of opening
 * them, so a test can tell a refusal, which never reaches the callback, from an attempt that
 * failed.
 */
#include "engine/services/LinkOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Log.h"
#include "game/core/Product.h"

namespace {

using engine::LinkOpener;

class LinkOpenerTest : public ::testing::Test {
  protected:
    // The callback writes into the fixture's opened list and returns the chosen result, so an
    // opener made here must not outlive the fixture.
    LinkOpener Opener(bool succeeds = true) {
        return LinkOpener(
            {std::string(game::kApplicationPageUrl), std::string(game::kDeveloperPageUrl)},
            [this, succeeds](const std::string& url) {
                opened.push_back(url);
                return succeeds;
            });
    }

    engine::ScopedLogCapture log;
    std::vector<std::string> opened;
};

TEST_F(LinkOpenerTest, AnAllowedLinkIsOpenedOnce) {
    EXPECT_TRUE(Opener().Open(game::kDeveloperPageUrl));
    EXPECT_EQ(opened, std::vector<std::string>{"https://coinroad.example/developer"});
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(LinkOpenerTest, AnythingElseIsRefusedByNameAndNeverOpened) {
    // The first three fail on the scheme, which is reported ahead of the list. The others are
    // https but differ from the listed entry by a path, a slash, capitals or added text, so the
    // match has to be exact.
    const struct {
        const char* url;
        const char* reason;
    } cases[] = {
        {"http://coinroad.example/developer", "not https"},
        {"file:///etc/passwd", "not https"},
        {"", "not https"},
        {"https://coinroad.example/unknown", "not on the allow-list"},
        {"https://coinroad.example/developer/", "not on the allow-list"},
        {"https://COINROAD.example/developer", "not on the allow-list"},
        {"https://coinroad.example/developer; rm -rf ~", "not on the allow-list"},
        {"https://coinroad.example/developer`reboot`", "not on the allow-list"},
        {"https://coinroad.example/developer && true", "not on the allow-list"},
    };
    const LinkOpener opener = Opener();
    for (const auto& c : cases) {
        // Empties the capture, so the one line expected below belongs to this link.
        log.sink().Clear();
        EXPECT_FALSE(opener.Open(c.url)) << c.url;
        ASSERT_EQ(log->Lines().size(), 1u) << c.url;
        EXPECT_EQ(log->Lines()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log->Lines()[0].text, std::string("link refused (") + c.reason + "): " + c.url);
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(LinkOpenerTest, ControlCharactersInARefusedLinkAreEscapedInItsLine) {
    // Left raw, the line break would let a refused link write what looks like a second log entry.
    EXPECT_FALSE(Opener().Open("https://coinroad.example/developer\nopen link: evil"));
    EXPECT_EQ(log->Count("link refused (not on the allow-list): "
                         "https://coinroad.example/developer\\x0aopen link: evil"),
              1);
}

TEST_F(LinkOpenerTest, AFailingOpenerIsReported) {
    EXPECT_FALSE(Opener(false).Open(game::kApplicationPageUrl));
    // The link is on the list, so the callback did run; its false result is what Open passes on.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(log->Count("could not open link: https://coinroad.example/app/com.coinroad.game"), 1);
}

TEST_F(LinkOpenerTest, AnAllowListEntryThatIsNotHttpsIsDropped) {
    // The entry is checked as the opener is built, before any link is asked for.
    const LinkOpener opener({"http://coinroad.example/developer"});
    EXPECT_EQ(log->Count("link not allowed (not https): http://coinroad.example/developer"), 1);
    EXPECT_TRUE(opener.allowed().empty());
}

TEST_F(LinkOpenerTest, TheDefaultOpenerOnlyLogs) {
    // No callback is given, so the built-in one writes the link to the log and counts as a
    // success.
    const LinkOpener opener({std::string(game::kDeveloperPageUrl)});
    EXPECT_TRUE(opener.Open(game::kDeveloperPageUrl));
    EXPECT_EQ(log->Count("open link: https://coinroad.example/developer"), 1);
}

}  // namespace
