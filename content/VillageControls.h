#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Collider;
class AudioSource;
class Camera;
class Image;
class Text;
}  // namespace engine

namespace RurevurazEdozodaved {
class GiftHandler;
}

namespace content {

// Walks the village figure: "Vertical" (up/down, W/S) goes forward and back, "Horizontal"
// (left/right, A/D) turns, and so does a drag of the pointer from where it went down (up is
// forward). Houses, trees and the village's edge stop it: it takes no step that would put its
// body inside a solid collider, and slides along one it meets at an angle. With nothing held it
// leaves its placement alone, so the manager's placement after a load stands exactly.
class VillageWalker final : public engine::Component {
  public:
    static constexpr float kSpeed = 3.6f;
    static constexpr float kBackSpeed = 2.f;
    static constexpr float kTurnSpeed = 150.f;
    static constexpr float kBodyRadius = 0.38f;
    static constexpr float kBodyHeight = 0.95f;
    // Pixels of drag before the figure moves, and for a full step or turn.
    static constexpr float kDragDeadZone = 18.f;
    static constexpr float kDragFull = 130.f;

    // The figure's walk; its float "Speed" is 0 standing and 1 at full pace.
    engine::Ref<engine::Animator> animator;
    // Footsteps for walking by drag (the step component hears only the axes).
    engine::Ref<engine::AudioSource> dragSteps;

    void OnFrame() override;

  private:
    bool Blocked(engine::Vector3 position) const;

    bool dragging_ = false;
    engine::Vector2 dragFrom_;
    // Kept between frames so the overlap tests allocate nothing once it has grown.
    mutable std::vector<engine::Collider*> touching_;
};

// A third-person view that trails behind the figure and looks at it. When a wall stands
// behind the figure (a house it has just come out of) the view swings round to the nearest
// side that is clear, and only pulls in when none is, so it never looks at the back of a house.
class FollowView final : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> target;
    float distance = 6.f;
    float height = 3.2f;
    float lookHeight = 1.3f;
    // How far ahead of the figure the view looks, which sets the figure low in the picture
    // and shows what it walks toward.
    float lookAhead = 3.f;
    // How quickly the view catches up (per second).
    float sharpness = 5.f;

    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Vector3 Wanted();
    void Aim();

    // The swing from straight behind that the view took last, in degrees.
    float swing_ = 0.f;
};

// The black curtain of a door's fade, drawn over the interface. Its animator moves the child
// "level" along x from 0 (clear) to 1 (black), which becomes the curtain's opacity.
class FadeCurtain final : public engine::Component {
  public:
    static constexpr const char* kLevelPart = "level";
    engine::Ref<engine::Image> curtain;
    void OnFrame() override;
};

// Taps and clicks on a floating snow gift set it off toward the stack.
class SnowGiftPicker final : public engine::Component {
  public:
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::SceneObject> player;
    void OnFrame() override;
};

// The stack's keyboard control (G drops a gift) and its counter on screen.
class GiftControls final : public engine::Component {
  public:
    engine::Ref<RurevurazEdozodaved::GiftHandler> stack;
    engine::Ref<engine::Text> counter;
    void OnFrame() override;

  private:
    int shown_ = -1;
};

}  // namespace content
