/*
 * Turns world points into screen pixels and back, builds the view and projection matrices, and
 * finds the camera to use for a scene. The setters clean their input before storing it, which lets
 * the mappings divide by the viewport's pixel size unchecked. Both directions go through -1..1
 * coordinates across the viewport, so they undo each other only while they share pixelRect and the
 * cached half-angle tangent.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"

namespace engine {

namespace {

// NaN fails every ordered comparison, so a clamp alone could let it through.
float Clamp01OrZero(float v) {
    return std::isnan(v) ? 0.0f : Clamp01(v);
}

// Depth first, children in sibling order, active objects only.
Camera* FindCamera(SceneObject& object, Camera*& firstAny) {
    // Cuts off the whole branch: children of an inactive object are not searched.
    if (object.destroyed() || !object.activeInHierarchy())
        return nullptr;
    for (const auto& c : object.components()) {
        auto* cam = dynamic_cast<Camera*>(c.get());
        if (cam == nullptr || !cam->isActiveAndEnabled())
            continue;
        if (object.CompareTag(Camera::kMainCameraTag))
            return cam;
        // Only a fallback; the search goes on, since a tagged camera found later still wins.
        if (firstAny == nullptr)
            firstAny = cam;
    }
    for (Transform* child : object.transform().children()) {
        if (Camera* found = FindCamera(child->gameObject(), firstAny))
            return found;
    }
    return nullptr;
}

}  // namespace

float Camera::TanHalf(float fieldOfView) {
    return std::tan(fieldOfView * 0.5f * kDeg2Rad);
}

void Camera::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees))
        return;
    // At 180 degrees the half angle would be 90, where the tangent has no finite value.
    fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
    tanHalf_ = TanHalf(fieldOfView_);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!std::isfinite(nearPlane) || !std::isfinite(farPlane))
        return;
    near_ = std::max(nearPlane, 0.001f);
    // The factor keeps the gap from rounding away at a large near, the constant at a small one:
    // near 1000 with far 5 gives 1001.001.
    far_ = std::max(farPlane, near_ * 1.001f + 0.001f);
}

void Camera::SetViewportRect(Rect r) {
    // Edges are clamped, not the width: x -0.25 with width 0.5 becomes x 0 with width 0.25.
    const float x0 = Clamp01OrZero(r.x);
    const float y0 = Clamp01OrZero(r.y);
    const float x1 = Clamp01OrZero(r.x + r.width);
    const float y1 = Clamp01OrZero(r.y + r.height);
    viewport_ = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

void Camera::SetPixelSize(int width, int height) {
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(screenWidth_);
    const float h = static_cast<float>(screenHeight_);
    return {viewport_.x * w, viewport_.y * h, std::max(viewport_.width * w, 1.0f),
            std::max(viewport_.height * h, 1.0f)};
}

float Camera::aspect() const {
    return Aspect(pixelRect());
}

float Camera::Aspect(const Rect& pixels) {
    return pixels.width / pixels.height;
}

Matrix4 Camera::projectionMatrix() const {
    return Matrix4::Perspective(fieldOfView_, aspect(), near_, far_);
}

Matrix4 Camera::worldToCameraMatrix() const {
    return Matrix4::Rotate(Inverse(transform().rotation())) *
           Matrix4::Translate(-transform().position());
}

Matrix4 Camera::cameraToWorldMatrix() const {
    return Matrix4::TRS(transform().position(), Normalize(transform().rotation()), Vector3::One());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = Inverse(transform().rotation()) * (world - transform().position());
    const Rect r = pixelRect();
    // At depth z the view reaches z * tanHalf_ up and down, so a point at that height gets ndcY 1,
    // the viewport's top edge.
    const float ndcX = v.x / (v.z * tanHalf_ * Aspect(r));
    const float ndcY = v.y / (v.z * tanHalf_);
    return {r.x + (ndcX + 1.0f) * 0.5f * r.width, r.y + (ndcY + 1.0f) * 0.5f * r.height, v.z};
}

Vector2 Camera::ScreenToNdc(Vector2 screen) const {
    const Rect r = pixelRect();
    // Not clamped: points outside the viewport go beyond -1..1.
    return {(screen.x - r.x) / r.width * 2.0f - 1.0f, (screen.y - r.y) / r.height * 2.0f - 1.0f};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 ndc = ScreenToNdc({screen.x, screen.y});
    const Vector3 v{ndc.x * tanHalf_ * aspect() * screen.z, ndc.y * tanHalf_ * screen.z, screen.z};
    return transform().position() + Normalize(transform().rotation()) * v;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector2 ndc = ScreenToNdc(screen);
    // The view direction at depth 1; scaled by near it reaches the near plane.
    const Vector3 v{ndc.x * tanHalf_ * aspect(), ndc.y * tanHalf_, 1.0f};
    const Quaternion q = Normalize(transform().rotation());
    // v has z 1, so v * near_ lies on the near plane; normalising v first would break that away
    // from the centre.
    return {transform().position() + q * (v * near_), Normalize(q * v)};
}

Camera* Camera::main(const Scene& scene) {
    Camera* firstAny = nullptr;
    // firstAny carries over between roots, so a tagged camera under a later root beats an untagged
    // one under the first.
    for (SceneObject* root : scene.roots()) {
        if (Camera* tagged = FindCamera(*root, firstAny))
            return tagged;
    }
    return firstAny;
}

}  // namespace engine
