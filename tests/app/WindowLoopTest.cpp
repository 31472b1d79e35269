/*
 * Checks the window loop without opening a window: how a screen size is fitted to a portrait view,
 * and what happens when there is no display. The fitting test takes one camera and one canvas
 * through several sizes, so a fit has to replace the one before it. The display test changes the
 * process environment and puts it back before its final checks.
 */
#include "app/WindowLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace {

TEST(WindowLoop, FitsCameraAndCanvasToTheLetterbox) {
    // Viewports are fractions of the screen and keep a 9:16 shape. At 1280x720 the width is 720 *
    // 9 / 16 = 405, leaving 437.5 pixels on either side; at 1440x5120 the height is 2560, with
    // 1280 above and below.
    struct Case {
        int width, height;
        engine::Rect viewport;
    } cases[] = {
        {720, 1280, {0, 0, 1, 1}},
        {1280, 720, {(1280 - 405) / 2.0f / 1280, 0, 405 / 1280.0f, 1}},
        {1440, 5120, {0, (5120 - 2560) / 2.0f / 5120, 1, 2560 / 5120.0f}},
    };
    for (bool withUiSystem : {false, true}) {
        engine::Engine e;
        engine::UiSystem ui(e);
        if (withUiSystem)
            e.Provide(&ui);
        engine::SceneObject& cameraObject = e.scene().CreateObject("Camera");
        cameraObject.SetTag(engine::Camera::kMainCameraTag);
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        auto& canvas = e.scene().CreateObject("Canvas").AddComponent<engine::Canvas>();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.width << "x" << c.height << " ui " << withUiSystem);
            app::FitViewToScreen(e, c.width, c.height);
            EXPECT_EQ(camera.screenWidth(), c.width);
            EXPECT_EQ(camera.screenHeight(), c.height);
            const engine::Rect v = camera.viewportRect();
            EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
            EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
            EXPECT_NEAR(v.width, c.viewport.width, 1e-5f);
            EXPECT_NEAR(v.height, c.viewport.height, 1e-5f);
            // The 3D view and the interface share the one portrait rect.
            EXPECT_EQ(camera.pixelRect(), canvas.letterboxRect());
        }
    }
}

TEST(WindowLoop, WithoutADisplayExitsWithCodeTwoAndOneLine) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        // The value is copied before the unset, which may invalidate getenv's pointer. An empty
        // optional marks a variable that was not set, so it is left unset afterwards.
        if (const char* v = std::getenv(names[i]))
            saved[i] = v;
        unsetenv(names[i]);
    }
    EXPECT_FALSE(app::DisplayAvailable());
    engine::Engine e;
    testing::internal::CaptureStderr();
    const int code = app::RunWindowed(e, {});
    const std::string err = testing::internal::GetCapturedStderr();
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
    }
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    // The first newline is also the last character, so there is exactly one line. Empty output
    // would match here as well, since npos equals 0 - 1; the text check above rules that out.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

}  // namespace
