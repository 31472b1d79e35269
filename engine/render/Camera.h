#pragma once

#include "engine/draw/Rect.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

// A perspective view from the object's world position and rotation, looking down its +z with
// +y up (the object's scale is ignored). Screen points are pixels of the whole screen with the
// origin at the lower left and y up, as Input::mousePosition reports them; the camera draws
// into its viewport, a part of the screen given in 0..1 of each axis. All of it is plain maths
// and works headless.
class Camera final : public Component {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView() const { return fieldOfView_; }
    // Vertical, in degrees; kept within 1..179, and a non-finite value is ignored.
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    // Near is kept at least 0.001 and far beyond near, as the projection needs.
    void SetClipPlanes(float nearPlane, float farPlane);

    // The viewport in 0..1 of the screen; the part outside the screen is cut off, and an empty
    // viewport keeps at least one pixel so the aspect stays finite.
    Rect viewportRect() const { return viewport_; }
    void SetViewportRect(Rect normalized);

    // The whole screen in pixels (720x1280 until told otherwise); at least 1x1.
    void SetPixelSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // The viewport in screen pixels, and its size: what the projection is fitted to.
    Rect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    float aspect() const;

    Matrix4 projectionMatrix() const;
    Matrix4 worldToCameraMatrix() const;
    Matrix4 cameraToWorldMatrix() const;

    // x and y in screen pixels, z the distance in front of the camera along its forward axis
    // in world units. A point behind the camera (z < 0) comes out mirrored through the centre,
    // and one on the camera plane (z = 0) non-finite: callers check z before showing anything.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The inverse: screen x and y, with z the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the screen point; the direction is unit length.
    Ray ScreenPointToRay(Vector2 screen) const;

    // The first active and enabled camera on an object tagged "MainCamera", else the first
    // active and enabled camera, in hierarchy order; null when there is none. Walks the scene
    // on every call, so hold the result for the length of a call, not across frames.
    static Camera* main(const Scene& scene);

  private:
    // x and y of a screen point in -1..1 across the viewport.
    Vector2 ScreenToNdc(Vector2 screen) const;
    static float TanHalf(float fieldOfView);
    static float Aspect(const Rect& pixels);

    float fieldOfView_ = 60.0f;
    // The tangent of half of fieldOfView_, set with it: the screen mappings use it on every
    // call, several times a frame.
    float tanHalf_ = TanHalf(60.0f);
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Rect viewport_{0, 0, 1, 1};
    int screenWidth_ = 720;
    int screenHeight_ = 1280;
};

}  // namespace engine
