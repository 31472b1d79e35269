/*
 * Checks the camera's conversions between world and screen, its matrices and rays, the limits on
 * its settings and the choice of the main camera. Most tests place a camera with Make, turn points
 * given in the camera's own frame into world points with World, and compare the camera's answers
 * with those. The projection tests repeat this over a table of placements, so that an error in a
 * single axis or in the order of rotations shows.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../math/MathTestHelpers.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {

struct Placement {
    Vector3 position;
    Vector3 euler;
};

// Straight ahead, moved, pitched down, turned on all three axes, facing back, looking down.
const Placement kPlacements[] = {
    {{0, 0, 0}, {0, 0, 0}},       {{3, 2, -10}, {0, 0, 0}},  {{0, 5, -8}, {20, 0, 0}},
    {{1, 2, 3}, {10, 45, 5}},     {{-4, 1, 7}, {0, 180, 0}}, {{0, 10, 0}, {90, 0, 0}},
    {{7, -3, 2}, {-35, 250, 40}},
};

// In the camera's own frame: x right, y up, z ahead.
const Vector3 kLocalPoints[] = {
    {0, 0, 5}, {2, 1, 10}, {-3, -2, 20}, {0.5f, -0.5f, 1}, {10, 8, 60}, {0, 0, 0.3f},
};

class CameraTest : public ::testing::Test {
  protected:
    Camera& Make(const Placement& p) {
        SceneObject& o = engine.scene().CreateObject("camera");
        o.transform().SetPosition(p.position);
        o.transform().SetEulerAngles(p.euler);
        return o.AddComponent<Camera>();
    }
    // Turns the point first and then shifts it, from the transform alone. It uses none of the
    // camera's projections, so it can serve as the reference they are checked against.
    static Vector3 World(const Camera& cam, Vector3 local) {
        return cam.transform().position() + cam.transform().rotation() * local;
    }
    Engine engine;
};

TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
    for (const Placement& p : kPlacements) {
        Camera& cam = Make(p);
        for (const Vector3 local : kLocalPoints) {
            SCOPED_TRACE(::testing::PrintToString(p.euler) + " " + ::testing::PrintToString(local));
            const Vector3 world = World(cam, local);
            const Vector3 screen = cam.WorldToScreenPoint(world);
            // The z of a screen point is the depth along the view axis, not the distance from the
            // camera: for {10, 8, 60} it is 60, not about 61.4.
            EXPECT_NEAR(screen.z, local.z, 1e-4f);
            EXPECT_TRUE(Near(cam.ScreenToWorldPoint(screen), world, 2e-4f * (1 + local.z)));
        }
    }
}

// The renderer projects with the matrices and the interface with WorldToScreenPoint: the two
// must put a point on the same pixel.
TEST_F(CameraTest, MatricesAgreeWithWorldToScreenPoint) {
    for (const Placement& p : kPlacements) {
        Camera& cam = Make(p);
        cam.SetPixelSize(1280, 720);
        cam.SetViewportRect({0.25f, 0.1f, 0.5f, 0.8f});
        // The product applies from right to left: world to camera first, then the projection.
        const Matrix4 viewProjection = cam.projectionMatrix() * cam.worldToCameraMatrix();
        const Rect r = cam.pixelRect();
        for (const Vector3 local : kLocalPoints) {
            const Vector3 world = World(cam, local);
            const Vector3 ndc = viewProjection.MultiplyPoint(world);
            const Vector3 screen = cam.WorldToScreenPoint(world);
            // Maps -1..1 onto the pixel rect. Here that starts at x = 320 and is 640 wide, so an
            // ndc.x of 0 lands on 640. A view that does not fill the screen shows up a missing
            // offset.
            EXPECT_NEAR(screen.x, r.x + (ndc.x + 1) * 0.5f * r.width, 2e-2f);
            EXPECT_NEAR(screen.y, r.y + (ndc.y + 1) * 0.5f * r.height, 2e-2f);
            EXPECT_TRUE(Near(cam.cameraToWorldMatrix().MultiplyPoint3x4(local), world, 1e-4f));
        }
    }
}

TEST_F(CameraTest, AheadLandsInTheViewportCentreRightAndAboveGrow) {
    // A full portrait screen, and a landscape screen with the view letterboxed into the
    // portrait rect the interface uses.
    const Rect landscape = Canvas::LetterboxFor(1280, 720);
    // The viewport is in fractions of the screen, so the letterbox rect, which is in pixels, is
    // divided by the screen's size below.
    struct Screen {
        int w, h;
        Rect viewport;
    } screens[] = {
        {720, 1280, {0, 0, 1, 1}},
        {1280,
         720,
         {landscape.x / 1280, landscape.y / 720, landscape.width / 1280, landscape.height / 720}}};
    for (const Screen& s : screens) {
        for (const Placement& p : kPlacements) {
            Camera& cam = Make(p);
            cam.SetPixelSize(s.w, s.h);
            cam.SetViewportRect(s.viewport);
            // The centre of the whole screen serves for both cases because the letterboxed view
            // has to sit in its middle.
            const Vector2 centre{s.w * 0.5f, s.h * 0.5f};
            const Vector3 ahead = cam.WorldToScreenPoint(World(cam, {0, 0, 12}));
            EXPECT_NEAR(ahead.x, centre.x, 1e-2f);
            EXPECT_NEAR(ahead.y, centre.y, 1e-2f);
            EXPECT_NEAR(ahead.z, 12.f, 1e-4f);
            const Vector3 right = cam.WorldToScreenPoint(World(cam, {1, 0, 12}));
            EXPECT_GT(right.x, ahead.x + 1);
            EXPECT_NEAR(right.y, ahead.y, 1e-2f);
            const Vector3 above = cam.WorldToScreenPoint(World(cam, {0, 1, 12}));
            EXPECT_GT(above.y, ahead.y + 1);
            EXPECT_NEAR(above.x, ahead.x, 1e-2f);
        }
    }
}

TEST_F(CameraTest, FieldOfViewEdgesMeetTheViewportEdges) {
    Camera& cam = Make(kPlacements[3]);
    // Each change, a clamped one too, moves the edges; the default view comes first.
    const float fovs[] = {60, 90, 30, 500, 60};
    for (size_t i = 0; i < std::size(fovs); ++i) {
        if (i > 0)
            cam.SetFieldOfView(fovs[i]);
        SCOPED_TRACE(cam.fieldOfView());
        // Uses the angle read back, since 500 is clamped. At 60 degrees the half height is 10 x
        // tan 30 = 5.77, and with the default 720 x 1280 screen the half width is 5.77 x 0.5625 =
        // 3.25.
        const float half = 10.f * std::tan(cam.fieldOfView() * 0.5f * kDeg2Rad);  // at depth 10
        const float halfWidth = half * cam.aspect();
        const Vector3 top = cam.WorldToScreenPoint(World(cam, {0, half, 10}));
        const Vector3 corner = cam.WorldToScreenPoint(World(cam, {-halfWidth, -half, 10}));
        EXPECT_NEAR(top.y, 1280.f, 0.1f);
        EXPECT_NEAR(corner.x, 0.f, 0.1f);
        EXPECT_NEAR(corner.y, 0.f, 0.1f);
        const Vector3 back = cam.ScreenToWorldPoint({0, 1280, 10});
        EXPECT_TRUE(Near(back, World(cam, {-halfWidth, half, 10}), 1e-2f * half));
    }
}

TEST_F(CameraTest, ScreenPointToRayPassesThroughScreenToWorldPoint) {
    const Vector2 pixels[] = {{360, 640}, {0, 0}, {720, 1280}, {100, 1000}, {700, 20}};
    for (const Placement& p : kPlacements) {
        Camera& cam = Make(p);
        for (const Vector2 px : pixels) {
            const Ray ray = cam.ScreenPointToRay(px);
            EXPECT_NEAR(Length(ray.direction), 1.f, 1e-5f);
            // Rays start on the near plane, not at the camera's position.
            EXPECT_NEAR(cam.WorldToScreenPoint(ray.origin).z, cam.nearClipPlane(), 1e-4f);
            for (const float depth : {1.f, 7.5f, 80.f}) {
                const Vector3 onScreen = cam.ScreenToWorldPoint({px.x, px.y, depth});
                // Depth and distance along the ray differ away from the centre, so the point is
                // projected onto the ray, which works because the direction has length 1.
                const float along = Dot(onScreen - ray.origin, ray.direction);
                EXPECT_GT(along, 0.f);
                EXPECT_TRUE(Near(ray.GetPoint(along), onScreen, 1e-4f * (1 + depth)));
            }
        }
    }
}

TEST_F(CameraTest, SettingsStayUsable) {
    Camera& cam = Make({});
    cam.SetFieldOfView(0);
    EXPECT_EQ(cam.fieldOfView(), 1.f);
    cam.SetFieldOfView(NAN);
    // NaN fails every ordered comparison, so a plain clamp could let it through.
    EXPECT_EQ(cam.fieldOfView(), 1.f);
    cam.SetClipPlanes(-1, -5);
    EXPECT_GT(cam.nearClipPlane(), 0.f);
    EXPECT_GT(cam.farClipPlane(), cam.nearClipPlane());
    cam.SetPixelSize(0, -3);
    cam.SetViewportRect({0.5f, 2, 1, 1});
    // The rect is cut to the unit square: y goes from 2 to 1, the width to 1 - 0.5 = 0.5 and the
    // height to 1 - 1 = 0. Aspect and projection must stay finite even with this empty view.
    EXPECT_EQ(cam.viewportRect(), (Rect{0.5f, 1, 0.5f, 0}));
    EXPECT_TRUE(std::isfinite(cam.aspect()));
    EXPECT_TRUE(IsFinite(cam.projectionMatrix().MultiplyPoint({1, 1, 5})));
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
    Scene& scene = engine.scene();
    EXPECT_EQ(Camera::main(scene), nullptr);
    // The plain camera is made first and sits below another object, so the search has to reach
    // children and must not settle for the first camera it meets.
    SceneObject& holder = scene.CreateObject("holder");
    Camera& plain = scene.CreateObject("plain", &holder).AddComponent<Camera>();
    SceneObject& tagged = scene.CreateObject("tagged");
    tagged.SetTag("MainCamera");
    Camera& main = tagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(scene), &main);
    tagged.SetActive(false);
    EXPECT_EQ(Camera::main(scene), &plain);
    // This switches off the component where the step before switched off the object; both must
    // rule a camera out.
    plain.SetEnabled(false);
    EXPECT_EQ(Camera::main(scene), nullptr);
}

}  // namespace
