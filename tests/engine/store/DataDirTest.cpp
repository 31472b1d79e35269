/*
 * Checks how the data directory is chosen from the environment and how it is made ready for use.
 * The first test changes real process variables through a scoped guard, and the second works on a
 * real temporary tree. Failures must come back as false with a readable reason, or as plain false
 * when the caller passes no string.
 */
#include "engine/store/DataDir.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Sets or unsets a variable for one scope and puts the old value back.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        // Null means unset, which is a different case from an empty string.
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the guard, as string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, DefaultFollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/xdg/data/coinroad"},
        {"/xdg/data/", "/xdg/data/coinroad"},
        {nullptr, "/home/runner/.local/share/coinroad"},
        {"", "/home/runner/.local/share/coinroad"},
        {"relative/data", "/home/runner/.local/share/coinroad"},
    };
    EnvVar home("HOME", "/home/runner");
    for (const Case& c : cases) {
        // Lives for one pass, so each case starts from the restored variable while HOME stays
        // fixed.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(engine::DefaultDataDir("coinroad").lexically_normal(), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
    EXPECT_EQ(engine::ProgressFile("/d"), fs::path("/d/progress.db"));
}

TEST(DataDir, PrepareCreatesParentsOrSaysWhichDirectoryFailedAndWhy) {
    std::random_device rd;
    const fs::path root =
        fs::temp_directory_path() /
        ("coinroad-datadir-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    const fs::path nested = root / "a" / "b" / "coinroad";
    std::string error;
    ASSERT_TRUE(engine::PrepareDataDir(nested, &error)) << error;
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(fs::is_empty(nested));  // the write probe cleaned up after itself
    EXPECT_TRUE(engine::PrepareDataDir(nested, nullptr));

    // A regular file in the way of a directory fails for root as well, which a permission check
    // would not.
    const fs::path plain = root / "plain";
    std::ofstream(plain) << "x";
    struct Case {
        fs::path dir;
        std::string expected;
    };
    const Case cases[] = {
        {plain / "sub",
         "cannot create data directory " + (plain / "sub").string() + ": Not a directory"},
        {plain, plain.string()},
        {"", "data directory path is empty"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(engine::PrepareDataDir(c.dir, &error)) << c.dir;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(engine::PrepareDataDir(c.dir, nullptr));
    }
    fs::remove_all(root);
}

}  // namespace
