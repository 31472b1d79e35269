/*
 * Checks the font atlas from baking to text layout, and the UTF-8 decoder next to it. The fixture
 * tests share one atlas, loaded before the first of them and freed after the last, and are skipped
 * where the DejaVu fonts are not installed. They look up glyphs, lay text out into quads and
 * compare measured sizes. The plain tests need no fixture: one builds its own atlas to try missing
 * and unreadable files, the other decodes short byte strings.
 */
#include "engine/render/gl/FontAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/services/Log.h"

using namespace engine;

namespace {

const std::string kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontAtlasTest : public ::testing::Test {
  protected:
    // Baking takes a while in a debug build; one atlas serves the suite.
    static void SetUpTestSuite() {
        // Runs before SetUp can skip, so Load may be given files that do not exist. The atlas
        // object is made either way, which keeps the reference in the fixture valid.
        shared_ = new FontAtlas();
        shared_->Load(kRegular, kBold);
    }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }
    void SetUp() override {
        if (!std::filesystem::exists(kRegular) || !std::filesystem::exists(kBold))
            GTEST_SKIP() << "DejaVu fonts are not installed (package fonts-dejavu-core)";
        ASSERT_TRUE(shared_->loaded());
    }

    // The box around every glyph of a layout.
    Rect Extent(const std::vector<FontAtlas::Quad>& quads) const {
        // Starts inside out so that the first quad sets all four edges. An empty list would give a
        // negative size, so callers check or expect quads first.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& q : quads) {
            x0 = std::min(x0, q.x0);
            y0 = std::min(y0, q.y0);
            x1 = std::max(x1, q.x1);
            y1 = std::max(y1, q.y1);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    static inline FontAtlas* shared_ = nullptr;
    // Bound anew for each test object, which gtest constructs after SetUpTestSuite has filled the
    // pointer.
    FontAtlas& atlas_ = *shared_;
};

TEST_F(FontAtlasTest, BakesLatinGlyphsAndFallsBackToQuestionMarks) {
    EXPECT_EQ(atlas_.pixels().size(), static_cast<size_t>(atlas_.width() * atlas_.height()));
    const auto& a = atlas_.glyph(FontAtlas::Face::Regular, 'A');
    EXPECT_TRUE(a.visible);
    EXPECT_GT(a.advance, 10.0f);
    EXPECT_LT(a.v0, a.v1);
    const auto& space = atlas_.glyph(FontAtlas::Face::Regular, ' ');
    EXPECT_FALSE(space.visible);
    EXPECT_GT(space.advance, 0.0f);
    EXPECT_TRUE(atlas_.glyph(FontAtlas::Face::Bold, 0xe9).visible);
    EXPECT_GT(atlas_.glyph(FontAtlas::Face::Bold, 'm').advance,
              atlas_.glyph(FontAtlas::Face::Regular, 'm').advance);
    // Compares addresses, not values: a character the atlas does not hold returns the very entry
    // of the question mark.
    EXPECT_EQ(&atlas_.glyph(FontAtlas::Face::Regular, 0x4e00),
              &atlas_.glyph(FontAtlas::Face::Regular, '?'));
}

TEST_F(FontAtlasTest, PlacesTheBlockByItsAnchorAndWrapsWords) {
    std::vector<FontAtlas::Quad> quads;
    FontAtlas::Layout layout;
    layout.lineHeight = 40.0f;
    layout.box = {100, 200, 400, 100};
    layout.anchor = TextAnchor::MiddleCenter;
    atlas_.LayOut("SCORE", layout, quads);
    ASSERT_EQ(quads.size(), 5u);
    const Rect centred = Extent(quads);
    // The box spans x 100..500 and y 200..300, so its centre is (300, 250). The looser limit on y
    // leaves room for capitals that do not sit in the middle of their line.
    EXPECT_NEAR(centred.center().x, 300.0f, 3.0f);
    EXPECT_NEAR(centred.center().y, 250.0f, 8.0f);

    quads.clear();
    layout.anchor = TextAnchor::UpperLeft;
    atlas_.LayOut("SCORE", layout, quads);
    const Rect corner = Extent(quads);
    EXPECT_NEAR(corner.xMin(), 100.0f, 4.0f);
    // The y axis points up here, so the top edge of the box is 200 + 100 = 300 and upper text
    // hangs just below it.
    EXPECT_LE(corner.yMax(), 300.0f);
    EXPECT_GT(corner.yMax(), 280.0f);

    layout.box.width = 120.0f;
    layout.wrap = true;
    // At 120 wide each word takes its own line: 3 x 40 = 120. A newline breaks without wrapping
    // being needed, giving 2 x 40 = 80.
    EXPECT_EQ(atlas_.Measure("one two six", layout).y, 120.0f);
    EXPECT_EQ(atlas_.Measure("one\ntwo", layout).y, 80.0f);
    layout.wrap = false;
    EXPECT_EQ(atlas_.Measure("one two six", layout).y, 40.0f);
    // A word wider than the box keeps its line rather than being cut.
    layout.wrap = true;
    layout.box.width = 10.0f;
    EXPECT_EQ(atlas_.Measure("extraordinary", layout).y, 40.0f);
}

TEST_F(FontAtlasTest, KernsPairsTheFaceKerns) {
    FontAtlas::Layout layout;
    // At the base line height the layout does not scale, so its width can be compared with the raw
    // glyph advances.
    layout.lineHeight = FontAtlas::kBaseLineHeight;
    const float pair = atlas_.Measure("AV", layout).x;
    const float apart = atlas_.glyph(FontAtlas::Face::Regular, 'A').advance +
                        atlas_.glyph(FontAtlas::Face::Regular, 'V').advance;
    EXPECT_LT(pair, apart);
}

TEST(FontAtlas, MissingFilesAreLoggedOnceAndDrawNothing) {
    ScopedLogCapture log;
    FontAtlas atlas;
    EXPECT_FALSE(atlas.Load("/nonexistent/a.ttf", "/nonexistent/b.ttf"));
    EXPECT_FALSE(atlas.loaded());
    // Both files are missing, yet the load logs a single line.
    EXPECT_EQ(log->Lines().size(), 1u);
    std::vector<FontAtlas::Quad> quads;
    EXPECT_EQ(atlas.LayOut("hello", {}, quads).x, 0.0f);
    EXPECT_TRUE(quads.empty());

    // The remaining checks need one real font; without it the test ends here, passed on the part
    // above.
    if (!std::filesystem::exists(kRegular))
        return;
    log.sink().Clear();
    // A file that is not a font is refused like a missing one; the other face stands in.
    EXPECT_TRUE(atlas.Load(kRegular, "/proc/self/status"));
    EXPECT_EQ(log->CountContaining("/proc/self/status"), 2);
    // The regular face answers for bold, so the widths are equal, where the properly loaded atlas
    // has a wider bold m.
    EXPECT_EQ(atlas.glyph(FontAtlas::Face::Bold, 'm').advance,
              atlas.glyph(FontAtlas::Face::Regular, 'm').advance);
}

// The length is the number of bytes the index moves. For C3 A9 the payload bits give (3 << 6) +
// 0x29 = 0xE9. A broken sequence yields U+FFFD and moves one byte only, so after E2 41 the next
// call can still read the A.
TEST(FontAtlas, DecodesUtf8AndReplacesBrokenSequences) {
    struct Case {
        const char* text;
        uint32_t codepoint;
        size_t length;
    } cases[] = {
        {"A", 0x41, 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xFF", 0xFFFD, 1},
        {"\xC3", 0xFFFD, 1},
        {"\xE2\x41", 0xFFFD, 1},
    };
    for (const Case& c : cases) {
        size_t i = 0;
        EXPECT_EQ(NextCodepoint(c.text, i), c.codepoint) << c.text;
        EXPECT_EQ(i, c.length) << c.text;
    }
}

}  // namespace
