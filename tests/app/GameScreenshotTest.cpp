// The game itself in a window under a virtual display: what a player would see.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/LaneTexture.h"
#include "support/Process.h"

namespace {

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (!dir.empty() && std::filesystem::exists(candidate))
            return candidate.string();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                    3];
    }
};

Image Load(const std::string& file) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 3);
    if (data != nullptr) {
        image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
        stbi_image_free(data);
    }
    return image;
}

// Not one flat colour: the distinct colours on a coarse grid.
size_t DistinctColours(const Image& image) {
    std::vector<int> seen;
    for (int y = 0; y < image.height; y += 40) {
        for (int x = 0; x < image.width; x += 40) {
            const unsigned char* p = image.at(x, y);
            const int key = (p[0] / 16) << 8 | (p[1] / 16) << 4 | (p[2] / 16);
            if (std::find(seen.begin(), seen.end(), key) == seen.end())
                seen.push_back(key);
        }
    }
    return seen.size();
}

// The display and GL drivers keep allocations until exit, some in libraries unloaded by then;
// the game's own leaks are checked by the headless tests.
std::string WithoutLeakChecks() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
           (asan != nullptr && *asan != '\0' ? ":" : "") + "detect_leaks=0";
}

// The share of a coarse grid of samples for which `pick` holds.
template <class Pick>
float Share(const Image& image, Pick pick) {
    int hits = 0, samples = 0;
    for (int y = 0; y < image.height; y += 20) {
        for (int x = 0; x < image.width; x += 20) {
            hits += pick(image.at(x, y)) ? 1 : 0;
            ++samples;
        }
    }
    return static_cast<float>(hits) / static_cast<float>(samples);
}

TEST(GameScreenshot, TheRunShowsTheRoadBelowTheRunner) {
    const std::string xvfbRun = FindOnPath("xvfb-run");
    if (xvfbRun.empty())
        GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    testsupport::TempDir dir;
    const std::string shot = (dir.path() / "shot.png").string();
    const std::string asanOptions = WithoutLeakChecks();
    const auto run = testsupport::RunProcess(
        xvfbRun, {"-a", "-s", "-screen 0 1280x1400x24", "env", asanOptions,
                  testsupport::GameBinary(), "--autoplay", "--frames", "240", "--seed", "4",
                  "--level", "0", "--data-dir", dir.str(), "--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Image image = Load(shot);
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);

    EXPECT_GT(DistinctColours(image), 20u);

    // Below the runner, the lower middle of the view is road: most samples near the asphalt's
    // grey (lit and fogged a little, lane lines aside). The banner strip takes the bottom 96
    // rows during a run.
    const engine::Color asphalt = engine::LaneTextureStyle{}.asphalt;
    int road = 0, samples = 0;
    for (int y = 1050; y < 1180; y += 10) {
        for (int x = 240; x < 480; x += 12) {
            const unsigned char* p = image.at(x, y);
            const float dr = p[0] / 255.f - asphalt.r, dg = p[1] / 255.f - asphalt.g,
                        db = p[2] / 255.f - asphalt.b;
            road += (std::abs(dr) < 0.12f && std::abs(dg) < 0.12f && std::abs(db) < 0.12f) ? 1 : 0;
            ++samples;
        }
    }
    EXPECT_GT(road, samples * 6 / 10) << road << " of " << samples << " samples are road";
}

// The picture --shots writes as DIR/<name>.png in a run of the game with these options; the
// test is skipped where there is no virtual display.
Image ShotOf(std::vector<std::string> options, const std::string& name) {
    testsupport::TempDir dir;
    std::vector<std::string> args = {"-a",
                                     "-s",
                                     "-screen 0 1280x1400x24",
                                     "env",
                                     WithoutLeakChecks(),
                                     testsupport::GameBinary()};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--data-dir", dir.str(), "--shots", dir.str()});
    const auto run = testsupport::RunProcess(FindOnPath("xvfb-run"), args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return Load((dir.path() / (name + ".png")).string());
}

// --shots takes the shop's picture once the shop button has opened it.
TEST(GameScreenshot, TheShopsPictureIsTakenWhenTheShopOpens) {
    if (FindOnPath("xvfb-run").empty())
        GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    const Image image = ShotOf({"--frames", "60", "--press", "ShopBtn@10"}, "shop");
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    EXPECT_GT(DistinctColours(image), 20u);
}

// --shots pictures the first firefight by what is on screen, whatever frame that comes at.
TEST(GameScreenshot, TheFirstFirefightIsPictured) {
    if (FindOnPath("xvfb-run").empty())
        GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    const Image image =
        ShotOf({"--autoplay", "--frames", "440", "--seed", "3", "--level", "28"}, "firefight");
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    EXPECT_GT(DistinctColours(image), 20u);
}

// The bot walks into house C: one picture of the snowy square, one of the warm room inside.
TEST(GameScreenshot, TheVillageIsSnowyAndTheInteriorWarm) {
    const std::string xvfbRun = FindOnPath("xvfb-run");
    if (xvfbRun.empty())
        GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    testsupport::TempDir dir;
    const auto run = testsupport::RunProcess(
        xvfbRun, {"-a", "-s", "-screen 0 1280x1400x24", "env", WithoutLeakChecks(),
                  testsupport::GameBinary(), "--village", "--autoplay", "--frames", "300", "--seed",
                  "4", "--data-dir", dir.str(), "--shots", dir.str()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Image village = Load((dir.path() / "village.png").string());
    const Image interior = Load((dir.path() / "interior.png").string());
    for (const Image* image : {&village, &interior}) {
        ASSERT_EQ(image->width, 720);
        ASSERT_EQ(image->height, 1280);
    }
    const float snow = Share(village, [](const unsigned char* p) {
        return p[0] > 205 && p[1] > 205 && p[2] > 215 && p[2] + 12 >= p[0];
    });
    EXPECT_GT(snow, 0.25f) << "of the village is snow";
    const float warm =
        Share(interior, [](const unsigned char* p) { return p[0] > p[2] + 40 && p[0] > 70; });
    EXPECT_GT(warm, 0.5f) << "of the interior is in warm colours";
}

}  // namespace
