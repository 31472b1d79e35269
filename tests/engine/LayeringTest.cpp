// The layers hold by what the files say: the engine knows nothing of the game, the
// application leaves SDL to the platform code, and the interface builds on the shared leaf
// types, not on the renderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/Product.h"
#include "game/ui/AdWording.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Every source file below a folder of the tree, with its text.
std::vector<std::pair<std::string, std::string>> Sources(const char* folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(COINROAD_SOURCE_DIR) / folder)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        out.emplace_back(fs::relative(e.path(), COINROAD_SOURCE_DIR).string(), text.str());
    }
    return out;
}

TEST(Layering, TheEngineNamesNothingOfTheGame) {
    const engine::AdOverlayTexts words = game::AdOverlayWording();
    const std::string banned[] = {std::string(game::kProductName),
                                  std::string(game::kApplicationId), words.banner,
                                  words.rewardedTitle};
    const auto sources = Sources("engine");
    ASSERT_FALSE(sources.empty());
    for (const auto& [path, text] : sources) {
        const std::string lower = Lower(text);
        for (const std::string& word : banned)
            EXPECT_EQ(lower.find(Lower(word)), std::string::npos) << path << " names " << word;
    }
}

TEST(Layering, OnlyThePlatformCodeTalksToSdlAndTheInterfaceNeedsNoRenderer) {
    for (const auto& [path, text] : Sources("app"))
        EXPECT_EQ(text.find("SDL"), std::string::npos) << path;
    for (const auto& [path, text] : Sources("engine/ui"))
        EXPECT_EQ(text.find("engine/render/"), std::string::npos) << path;
}

}  // namespace
