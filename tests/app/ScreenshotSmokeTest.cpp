// The window build end to end: the demo scene drawn under a virtual X display, written as a
// PNG by the frame loop, and the picture checked for what a player would see.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/WindowLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FlatRuns.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "support/DemoScene.h"
#include "support/Process.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Set by the outer test for the copy of this binary it starts under the virtual display.
constexpr const char* kShotVariable = "COINROAD_DEMO_SHOT";
constexpr const char* kSizeVariable = "COINROAD_DEMO_SIZE";
constexpr const char* kRendererVariable = "COINROAD_RENDERER_CHECKS";

struct Rgb {
    float r, g, b;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // x from the left, y from the top, as the file stores it.
    Rgb At(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // The mean over a small square, so a stray pixel of grain decides nothing.
    Rgb Mean(int cx, int cy, int half = 6) const {
        Rgb sum{0, 0, 0};
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                const Rgb c = At(x, y);
                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                ++n;
            }
        }
        return {sum.r / n, sum.g / n, sum.b / n};
    }
};

float Distance(Rgb a, Rgb b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

Rgb FromColor(engine::Color c) {
    return {c.r, c.g, c.b};
}

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / program;
        if (std::filesystem::exists(candidate))
            return candidate.string();
    }
    return {};
}

// What the lit road surface looks like close to the camera, before fog: the asphalt under
// the ambient term plus the sun from straight above's share of the light.
Rgb LitAsphalt(const engine::RenderSettings& s) {
    const engine::Color a = testsupport::DemoWorld::AsphaltColor();
    const float sun =
        std::max(0.0f, engine::Dot(engine::Vector3::Up(), -engine::Normalize(s.lightDirection)));
    return {a.r * (s.ambientColor.r + s.lightColor.r * sun),
            a.g * (s.ambientColor.g + s.lightColor.g * sun),
            a.b * (s.ambientColor.b + s.lightColor.b * sun)};
}

class ScreenshotSmokeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        xvfbRun_ = FindOnPath("xvfb-run");
        if (xvfbRun_.empty())
            GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    }

    // Runs one child test of this binary under a virtual display, with the given variables.
    void RunChild(const std::string& test, const std::vector<std::string>& variables) {
        std::vector<std::string> args = {"-a", "-s", "-screen 0 1280x1400x24", "env"};
        args.insert(args.end(), variables.begin(), variables.end());
        // The X and D-Bus client libraries keep a few allocations until exit, which a
        // sanitizer build's leak check would count against the child.
        const char* asan = std::getenv("ASAN_OPTIONS");
        args.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                       (asan != nullptr && *asan != '\0' ? ":" : "") + "detect_leaks=0");
        args.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
        args.push_back("--gtest_filter=ScreenshotSmoke" + test);
        const testsupport::ProcessResult run = testsupport::RunProcess(xvfbRun_, args);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out << run.err;
    }

    Picture Shoot(int width, int height) {
        const std::string file = (dir_.path() / "shot.png").string();
        RunChild("Child.WritesDemoShot", {std::string(kShotVariable) + "=" + file,
                                          std::string(kSizeVariable) + "=" + std::to_string(width) +
                                              "x" + std::to_string(height)});
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        EXPECT_NE(data, nullptr) << "no readable PNG at " << file;
        if (data != nullptr) {
            p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
            stbi_image_free(data);
        }
        return p;
    }

    std::string xvfbRun_;
    testsupport::TempDir dir_;
};

// A window of the default portrait size with a GL context current, for drawing into and
// reading back; null, with the reason printed, where none opens.
// A pixel of the frame just drawn, x from the left and y down from the top.
Rgb FramePixel(int width, int height, int x, int y) {
    const std::vector<uint8_t> f = engine::ReadFrame(width, height);
    const uint8_t* p = &f[(static_cast<size_t>(y) * width + x) * 3];
    return Rgb{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

std::unique_ptr<engine::Window> OpenTestWindow() {
    engine::WindowConfig config;
    config.vsync = false;
    config.fitToDesktop = false;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(config, &error);
    if (window == nullptr)
        ADD_FAILURE() << error;
    return window;
}

// The renderer's checks, run inside the copy started under a virtual display: each gets a
// window of the portrait size with its GL context current, and a renderer drawing into it.
class ScreenshotSmokeRendererChild : public testing::Test {
  protected:
    static constexpr int kW = 720, kH = 1280;

    void SetUp() override {
        if (std::getenv(kRendererVariable) == nullptr)
            GTEST_SKIP() << "started by ScreenshotSmokeTest under a virtual display";
        window_ = OpenTestWindow();
        ASSERT_NE(window_, nullptr);
        renderer.emplace();
        ASSERT_TRUE(renderer->ok());
    }

    static Rgb pixel(int x, int y) { return FramePixel(kW, kH, x, y); }

    std::unique_ptr<engine::Window> window_;
    // Made once the window's context is current.
    std::optional<engine::GlRenderer> renderer;
};

}  // namespace

// Runs only inside the copy started by the tests below; skipped in a plain test run.
TEST(ScreenshotSmokeChild, WritesDemoShot) {
    const char* shot = std::getenv(kShotVariable);
    const char* size = std::getenv(kSizeVariable);
    if (shot == nullptr || size == nullptr)
        GTEST_SKIP() << "started by ScreenshotSmokeTest under a virtual display";
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(size, "%dx%d", &width, &height), 2);
    testsupport::DemoWorld world;
    app::WindowOptions options;
    options.width = width;
    options.height = height;
    options.frames = 20;
    options.screenshotPath = shot;
    options.vsync = false;
    options.fixedFrameTime = 1.0f / 60.0f;
    EXPECT_EQ(app::RunWindowed(world.engine(), options), 0);
}

TEST_F(ScreenshotSmokeRendererChild, BatchesScrollsAndFreesWhatTheSceneDropped) {
    testsupport::DemoWorld world;
    engine::Engine& e = world.engine();
    app::FitViewToScreen(e, 720, 1280);
    e.Frame(1.0f / 60.0f);
    renderer->Render(e, 720, 1280);

    // Three hundred props and the street in a handful of instanced draws.
    const engine::RenderStats stats = renderer->lastFrame();
    EXPECT_GT(stats.meshInstances, 150);
    EXPECT_LE(stats.meshBatches, 16);
    EXPECT_LE(stats.drawCalls, 30);
    EXPECT_GT(stats.culled, 0);
    EXPECT_GE(renderer->cachedMeshes(), 6u);
    // The lane texture and the gauge's disc.
    EXPECT_EQ(renderer->cachedTextures(), 2u);

    // Half a tile of texture offset moves every dash of the road and nothing else.
    const std::vector<uint8_t> before = engine::ReadFrame(720, 1280);
    engine::SceneObject* road = e.scene().FindByName("Road");
    ASSERT_NE(road, nullptr);
    road->GetComponent<engine::MeshRenderer>()->materials[0]->textureOffset.y += 0.5f;
    renderer->Render(e, 720, 1280);
    const std::vector<uint8_t> after = engine::ReadFrame(720, 1280);
    ASSERT_EQ(before.size(), after.size());
    int changedRoad = 0, changedTop = 0;
    for (size_t i = 0; i < before.size(); i += 3) {
        const bool changed = std::abs(before[i] - after[i]) > 40;
        const size_t y = i / 3 / 720;
        (y < 130 ? changedTop : changedRoad) += changed ? 1 : 0;
    }
    EXPECT_GT(changedRoad, 2000);
    EXPECT_EQ(changedTop, 0);

    e.scene().Unload();
    renderer->Render(e, 720, 1280);
    EXPECT_EQ(renderer->cachedMeshes(), 0u);
    EXPECT_EQ(renderer->cachedTextures(), 0u);
}

// Skipping faces turned from the camera, a mirroring placement turning the winding around, a
// double-sided sheet, a long mesh drawn only as far as it shows, and the endless ground
// behind the meshes, lit and fogged by distance.
TEST_F(ScreenshotSmokeRendererChild, CullsBackFacesAndLaysTheGround) {
    const Rgb red{1, 0, 0};

    {
        // A sheet facing up, seen from below: only drawn when something turns it round.
        engine::Engine e;
        engine::RenderSettings settings;
        engine::Scene& scene = e.scene();
        engine::SceneObject& eye = scene.CreateObject("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        eye.transform().LookAt({0, 10, 0.01f});
        eye.AddComponent<engine::Camera>();
        engine::SceneObject& sheet = scene.CreateObject("sheet");
        sheet.transform().SetLocalPosition({0, 5, 0});
        auto& r = sheet.AddComponent<engine::MeshRenderer>();
        r.mesh = engine::MakePlaneMesh({20, 20});
        auto look = engine::Material::Create("sheet", engine::Color{1, 0, 0, 1});
        look->unlit = true;
        r.materials = {look};
        struct Case {
            const char* what;
            engine::Vector3 scale;
            bool doubleSided;
            bool seen;
        };
        for (const Case& c : {Case{"its back", {1, 1, 1}, false, false},
                              Case{"mirrored upside down", {1, -1, 1}, false, true},
                              Case{"mirrored on one side only", {-1, 1, 1}, false, false},
                              Case{"double-sided", {1, 1, 1}, true, true}}) {
            sheet.transform().SetLocalScale(c.scale);
            look->doubleSided = c.doubleSided;
            renderer->Render(scene, settings, nullptr, {}, kW, kH);
            EXPECT_EQ(Distance(pixel(kW / 2, kH / 2), red) < 0.02f, c.seen) << c.what;
        }
    }
    {
        // A strip 1000 long seen from one end: a lone copy is drawn only as far as the fog
        // lets anything be seen; two copies of it go in one batch and are drawn whole.
        engine::Engine e;
        engine::RenderSettings settings;
        settings.fog = true;
        settings.fogStartDistance = 20.0f;
        settings.fogEndDistance = 60.0f;
        engine::Scene& scene = e.scene();
        engine::SceneObject& eye = scene.CreateObject("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        eye.transform().SetLocalPosition({0, 3, -500});
        eye.transform().LookAt({0, 0, -480});
        eye.AddComponent<engine::Camera>().SetClipPlanes(0.3f, 2000.0f);
        // Wide enough that its rows, joined into flat runs as the renderer draws them, still
        // come in several chunks along its length.
        const auto strip = engine::MakePlaneMesh({40, 1000}, 64);
        const size_t whole =
            engine::JoinFlatRuns(*strip, strip->GetTriangles(0), engine::kLongestDrawnRun).size() /
            3;
        const auto copy = [&](float x) {
            engine::SceneObject& o = scene.CreateObject("strip");
            o.transform().SetLocalPosition({x, 0, 0});
            auto& r = o.AddComponent<engine::MeshRenderer>();
            r.mesh = strip;
            auto look = engine::Material::Create("strip", engine::Color{1, 0, 0, 1});
            look->unlit = true;
            r.materials = {look};
        };
        copy(0);
        renderer->Render(scene, settings, nullptr, {}, kW, kH);
        EXPECT_GT(renderer->lastFrame().triangles, 0);
        EXPECT_LT(renderer->lastFrame().triangles, static_cast<int>(whole / 4));
        EXPECT_LT(Distance(pixel(kW / 2, kH - 40), red), 0.1f);
        copy(6);
        renderer->Render(scene, settings, nullptr, {}, kW, kH);
        EXPECT_EQ(renderer->lastFrame().triangles, static_cast<int>(2 * whole));
        EXPECT_EQ(renderer->lastFrame().meshBatches, 1);
    }
    {
        // No mesh at all: the ground below the horizon, near it in full fog, the sky above.
        engine::Engine e;
        engine::RenderSettings settings;
        settings.fog = true;
        settings.fogStartDistance = 80.0f;
        settings.fogEndDistance = 150.0f;
        settings.fogColor = {0, 0, 1, 1};
        settings.ambientColor = engine::Color::White();
        settings.lightColor = engine::Color::Black();
        settings.skyBottomColor = settings.skyTopColor = {1, 1, 1, 1};
        settings.ground = true;
        settings.groundHeight = 0.0f;
        settings.groundColor = {0, 1, 0, 1};
        engine::Scene& scene = e.scene();
        engine::SceneObject& eye = scene.CreateObject("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        eye.transform().SetLocalPosition({0, 10, 0});
        eye.transform().LookAt({0, 10, 10});
        eye.AddComponent<engine::Camera>().SetFieldOfView(60.0f);
        renderer->Render(scene, settings, nullptr, {}, kW, kH);
        // The bottom row looks 30 degrees down, 17 units out: the ground, no fog yet.
        EXPECT_LT(Distance(pixel(kW / 2, kH - 2), {0, 1, 0}), 0.02f);
        // 2 degrees down meets the ground 290 units out, all fog; 5 degrees down, 115 out,
        // about halfway through it.
        const float tan30 = std::tan(30.0f * 3.14159265f / 180.0f);
        const auto row = [&](float degrees) {
            return kH / 2 +
                   static_cast<int>(std::tan(degrees * 3.14159265f / 180.0f) / tan30 * kH / 2);
        };
        EXPECT_LT(Distance(pixel(kW / 2, row(2.0f)), {0, 0, 1}), 0.02f);
        const Rgb half = pixel(kW / 2, row(5.0f));
        EXPECT_NEAR(half.g, 0.5f, 0.2f);
        EXPECT_NEAR(half.b, 0.5f, 0.2f);
        EXPECT_LT(Distance(pixel(kW / 2, 100), {1, 1, 1}), 0.02f);
        // From below the ground there is none: the sky all the way down.
        eye.transform().SetLocalPosition({0, -10, 0});
        eye.transform().LookAt({0, -10, 10});
        renderer->Render(scene, settings, nullptr, {}, kW, kH);
        EXPECT_LT(Distance(pixel(kW / 2, kH - 2), {1, 1, 1}), 0.02f);
    }
}

// Copies of one mesh in different colours share a draw and each keeps its own colour; interface
// pieces of one kind share a draw unless something between them covers them.
TEST_F(ScreenshotSmokeRendererChild, DrawsManyColoursInFewCalls) {
    engine::Engine e;
    engine::RenderSettings settings;
    engine::Scene& scene = e.scene();
    engine::SceneObject& eye = scene.CreateObject("Main Camera");
    eye.SetTag(engine::Camera::kMainCameraTag);
    eye.transform().SetLocalPosition({0, 10, 0});
    eye.transform().LookAt({0, 0, 0.01f});
    eye.AddComponent<engine::Camera>().SetFieldOfView(60.0f);
    const auto sheet = engine::MakePlaneMesh({2, 2});
    const auto place = [&](float x, engine::Color color) {
        engine::SceneObject& o = scene.CreateObject("sheet");
        o.transform().SetLocalPosition({x, 0, 0});
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.mesh = sheet;
        auto look = engine::Material::Create("sheet", color);
        look->unlit = true;
        r.materials = {look};
    };
    place(-1.5f, {1, 0, 0, 1});
    place(1.5f, {0, 1, 0, 1});
    renderer->Render(scene, settings, nullptr, {}, kW, kH);
    EXPECT_EQ(renderer->lastFrame().meshBatches, 1);
    // 1.5 units aside at 10 away: a sixth of the way out of a view 5.8 high and 3.25 wide.
    const int aside = static_cast<int>(1.5f / 3.25f * kW / 2);
    const Rgb left = pixel(kW / 2 - aside, kH / 2), right = pixel(kW / 2 + aside, kH / 2);
    const Rgb red{1, 0, 0}, green{0, 1, 0};
    EXPECT_TRUE((Distance(left, red) < 0.02f && Distance(right, green) < 0.02f) ||
                (Distance(left, green) < 0.02f && Distance(right, red) < 0.02f))
        << "left " << left.r << "," << left.g << "," << left.b << " right " << right.r << ","
        << right.g << "," << right.b;

    // Plain boxes and sprites added in turn. The second plain box joins the first (the sprite
    // between lies elsewhere), the sprite over it joins the first sprite (drawn after them
    // both), and the green box on that sprite must come after it: three draws for five
    // pieces, in layers as added.
    engine::Engine flat;
    engine::UiSystem ui(flat);
    ui.SetScreenSize(kW, kH);
    engine::UiBuilder build(flat.scene());
    engine::SceneObject& canvas = build.Screen("Canvas");
    const auto sprite = std::make_shared<engine::Texture>(2, 2);
    const auto box = [&](engine::Vector2 at, float size, engine::Color color, bool textured) {
        engine::Image& image = build.AddImage(
            canvas, "box", engine::UiPlace::At({0.5f, 0.5f}, {size, size}, at), color);
        if (textured)
            image.sprite = sprite;
    };
    const Rgb blue{0, 0, 1};
    box({-200, 300}, 100, {1, 0, 0, 1}, false);
    box({200, 300}, 100, {0, 0, 1, 1}, true);
    box({0, -300}, 200, {1, 0, 0, 1}, false);
    box({0, -300}, 150, {0, 0, 1, 1}, true);
    box({0, -300}, 50, {0, 1, 0, 1}, false);
    renderer->Render(flat.scene(), settings, &ui, {}, kW, kH);
    EXPECT_EQ(renderer->lastFrame().drawCalls, 3);
    std::vector<engine::UiSystem::DrawItem> items;
    ui.CollectDrawList(items);
    ASSERT_EQ(items.size(), 5u);
    // Screen rects count up from the bottom, the frame's rows down from the top.
    const auto centre = [&](size_t i) {
        const engine::Rect& r = items[i].screenRect;
        return std::pair{static_cast<int>(r.x + r.width / 2),
                         kH - 1 - static_cast<int>(r.y + r.height / 2)};
    };
    const auto [gx, gy] = centre(4);
    EXPECT_LT(Distance(pixel(gx, gy), green), 0.02f);
    EXPECT_LT(Distance(pixel(gx + 50, gy), blue), 0.02f);
    EXPECT_LT(Distance(pixel(gx + 90, gy), red), 0.02f);
    const auto [sx, sy] = centre(1);
    EXPECT_LT(Distance(pixel(sx, sy), blue), 0.02f);
}

TEST_F(ScreenshotSmokeTest, RendererChecksPassUnderADisplay) {
    for (const char* check : {"BatchesScrollsAndFreesWhatTheSceneDropped",
                              "CullsBackFacesAndLaysTheGround", "DrawsManyColoursInFewCalls"})
        RunChild(std::string("RendererChild.") + check, {std::string(kRendererVariable) + "=1"});
}

TEST_F(ScreenshotSmokeTest, PortraitShotShowsRoadFogSkyAndInterface) {
    const Picture p = Shoot(720, 1280);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 1280);

    testsupport::DemoWorld world;
    const engine::RenderSettings& s = world.settings();
    // Just above the buttons and below the runner's feet: the middle lane, near and unfogged.
    EXPECT_LT(Distance(p.Mean(360, 1085), LitAsphalt(s)), 0.08f);
    // Down the road at the horizon everything has gone into the fog.
    EXPECT_LT(Distance(p.Mean(360, 352, 3), FromColor(s.fogColor)), 0.06f);
    // Above the horizon, the sky grows bluer than the fog it starts from.
    const Rgb sky = p.Mean(360, 150);
    EXPECT_GT(sky.b - sky.r, FromColor(s.fogColor).b - FromColor(s.fogColor).r + 0.05f);
    // The health bar is filled 70 %: green inside the fill, the dark back beyond it.
    const Rgb filled = p.Mean(200, 51, 3);
    const Rgb empty = p.Mean(410, 51, 3);
    EXPECT_GT(filled.g, 0.7f);
    EXPECT_LT(empty.g, 0.2f);
}

TEST_F(ScreenshotSmokeTest, LandscapeWindowKeepsThePortraitViewLetterboxed) {
    const Picture p = Shoot(1280, 720);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    // 720 high fits a portrait area 405 wide in the middle; the rest are dark bars.
    for (int y : {20, 360, 700}) {
        EXPECT_LT(Distance(p.At(100, y), {0, 0, 0}), 0.06f) << "left bar at y " << y;
        EXPECT_LT(Distance(p.At(1180, y), {0, 0, 0}), 0.06f) << "right bar at y " << y;
    }
    const float scale = 720.0f / 1280.0f;
    const int left = (1280 - static_cast<int>(720 * scale)) / 2;
    // The road still lies below the runner, and the bar stays in the top left of the view.
    testsupport::DemoWorld world;
    EXPECT_LT(
        Distance(p.Mean(640, static_cast<int>(1085 * scale), 3), LitAsphalt(world.settings())),
        0.08f);
    EXPECT_GT(p.Mean(left + static_cast<int>(200 * scale), static_cast<int>(51 * scale), 2).g,
              0.7f);
}
