#pragma once

#include <bitset>
#include <cstdint>

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/math/Vector2.h"

union SDL_Event;

namespace engine {

// The window's mouse, fingers and keyboard as the engine's input. The left mouse button or
// the first finger down is the pointer, in drawable pixels with the origin at the lower left
// (so on a high-DPI screen a point keeps matching what is drawn under it).
//
// Named buttons and axes (registered on the Input given at construction):
//
//   name          held by
//   "Jump"        Space
//   "Submit"      Enter (either)
//   "Cancel"      Escape
//   "Fire1"       Ctrl (either)
//   "Fire2"       Alt (either), right mouse button
//   "Fire3"       Shift (either)
//   "Horizontal"  button: any of Left, Right, A, D; axis: -1 Left / A, +1 Right / D
//   "Vertical"    button: any of Up, Down, W, S;   axis: +1 Up / W, -1 Down / S
//
// Opposite keys held together cancel to 0. Keys (Key::A, Key::Space...) follow the keyboard
// layout's letters, since the game names keys by the letter they type.
class SdlInputSource final : public InputSource {
  public:
    explicit SdlInputSource(Input& input);

    // One event from the window's queue; events that are not input are ignored.
    void HandleEvent(const SDL_Event& event);
    // Window size in screen units and drawable size in pixels; call when either changes
    // (once a frame is fine) so points convert to the pixels drawn.
    void SetScreen(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Lets go of everything: after a focus loss the releases go to another window.
    void ReleaseAll();

    void Sample(InputFrame& frame) override;

    // The platform-free half that HandleEvent feeds. Mouse points are window coordinates
    // (origin top left, y down); finger points are fractions of the window, as SDL gives
    // them.
    enum class Modifier : uint8_t { Ctrl, Alt, Shift, RightMouse, Count };
    void SetKey(Key key, bool held);
    void SetModifier(Modifier modifier, bool held);
    void MouseButton(bool down, float x, float y);
    void MouseMove(float x, float y);
    void Finger(int64_t id, bool down, float x, float y);
    void FingerMove(int64_t id, float x, float y);

  private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromFraction(float x, float y) const;
    bool held(Key k) const { return keys_[static_cast<size_t>(k)]; }
    bool held(Modifier m) const { return modifiers_[static_cast<size_t>(m)]; }

    ButtonId jump_, submit_, cancel_, fire1_, fire2_, fire3_, horizontalButton_, verticalButton_;
    AxisId horizontal_, vertical_;

    std::bitset<kKeyCount> keys_;
    std::bitset<static_cast<size_t>(Modifier::Count)> modifiers_;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    int64_t finger_ = 0;
    Vector2 pointer_;
    float windowWidth_ = 1, windowHeight_ = 1;
    float drawableWidth_ = 1, drawableHeight_ = 1;
};

}  // namespace engine
