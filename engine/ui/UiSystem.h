#pragma once

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/draw/Color.h"
#include "engine/draw/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"

namespace engine {

class Button;
class Image;
class SceneObject;
class Text;

// Runs the interface: pointer presses and clicks on buttons, hit tests, and the draw list.
// Registered by the application as a system and provided as a service
// (engine().Find<UiSystem>()).
//
// Widgets are found under the canvases on root objects, depth first in hierarchy order; that
// is also the draw order, so later widgets lie on top and take the pointer first. Inactive
// objects and disabled components neither draw nor take the pointer.
//
// Clicks run in LateFrame, after the frame's OnFrame hooks: a button's actions take effect the
// same frame, and their changes are seen from the next. The hit-test queries work on the
// pointer as it is when asked, so a behaviour can ask them from OnFrame before the press has
// been handled. ProcessInput handles a frame only once, so a frame loop may also call it
// before OnFrame without a press being handled twice.
class UiSystem final : public EngineSystem {
  public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    // The screen in pixels, handed to every canvas now and to every canvas made later.
    void SetScreenSize(float width, float height);
    bool hasScreenSize() const { return hasScreenSize_; }
    Vector2 screenSize() const { return screenSize_; }

    void LateFrame(float /*dt*/) override { ProcessInput(); }
    bool RunsWhilePaused() const override { return true; }
    void ProcessInput();

    struct Hit {
        // The topmost widget under the point that takes the pointer: an Image or a Text marked
        // raycastTarget, or a Button.
        SceneObject* object = nullptr;
        // The button on that object or its nearest ancestor with one, which would take a press.
        Button* button = nullptr;
    };
    Hit HitTest(Vector2 screen) const;
    // Whether the pointer is over any widget that takes it (a panel's backdrop counts).
    bool IsPointerOverUi() const;
    // Whether the pointer is over a button that would take a press now; the game asks this so
    // a tap on a button does not also steer.
    bool IsPointerOverInteractable() const;

    struct DrawItem {
        // Exactly one of the two is set. An object with both yields the image first.
        const Image* image = nullptr;
        const Text* text = nullptr;
        Rect screenRect;
        // The colour to draw with: an image's multiplied by its button's tint, and greyed
        // while the button is disabled.
        Color color;
        // Screen pixels per reference pixel, for font sizes.
        float scale = 1.0f;
    };
    // Everything to draw this frame, back to front. `out` is cleared and refilled, so a
    // renderer that keeps it allocates nothing once it has grown.
    void CollectDrawList(std::vector<DrawItem>& out) const;

  private:
    void DropPress(Button& button);

    Engine& engine_;
    Ref<Button> pressed_;
    uint64_t handledFrame_ = UINT64_MAX;
    bool hasScreenSize_ = false;
    Vector2 screenSize_;
};

}  // namespace engine
