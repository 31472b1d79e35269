/*
 * Turns SDL events into a record of what is held down, and that record into InputFrames.
 * HandleEvent translates each event and passes it to the key, modifier, mouse and finger methods,
 * which only change stored state; Sample later reads that state and writes the keys, named buttons
 * and axes. Mouse and finger share one pointer position, and whichever holds it first keeps the
 * other out. SetScreen has to run before pointer events, since the sizes start at 1 and points are
 * converted as they arrive.
 */
#include "engine/platform/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace engine {

namespace {

// Letters and digits map by offset, so Key must keep A to Z and Num0 to Num9 consecutive and in
// order: SDLK_c is 2 past SDLK_a and gives Key::A + 2. A key not listed gives nullopt, which
// HandleEvent skips.
std::optional<Key> KeyFor(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

// Overlaps KeyFor on Shift, so one Shift event sets both Key::Shift and the modifier that Fire3
// reads.
std::optional<SdlInputSource::Modifier> ModifierFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return SdlInputSource::Modifier::Ctrl;
        case SDLK_LALT:
        case SDLK_RALT:
            return SdlInputSource::Modifier::Alt;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return SdlInputSource::Modifier::Shift;
        default:
            return std::nullopt;
    }
}

float Axis(bool negative, bool positive) {
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

}  // namespace

// Horizontal and Vertical are registered both as a button and as an axis; Sample fills the two
// through separate ids.
SdlInputSource::SdlInputSource(Input& input)
    : jump_(input.RegisterButton("Jump")),
      submit_(input.RegisterButton("Submit")),
      cancel_(input.RegisterButton("Cancel")),
      fire1_(input.RegisterButton("Fire1")),
      fire2_(input.RegisterButton("Fire2")),
      fire3_(input.RegisterButton("Fire3")),
      horizontalButton_(input.RegisterButton("Horizontal")),
      verticalButton_(input.RegisterButton("Vertical")),
      horizontal_(input.RegisterAxis("Horizontal")),
      vertical_(input.RegisterAxis("Vertical")) {}

void SdlInputSource::SetScreen(int windowWidth, int windowHeight, int drawableWidth,
                               int drawableHeight) {
    // At least 1 a side, so FromWindow never divides by zero when a size of 0 is reported.
    windowWidth_ = static_cast<float>(std::max(windowWidth, 1));
    windowHeight_ = static_cast<float>(std::max(windowHeight, 1));
    drawableWidth_ = static_cast<float>(std::max(drawableWidth, 1));
    drawableHeight_ = static_cast<float>(std::max(drawableHeight, 1));
}

// Scales to drawable pixels and flips y. With a 400x300 window and an 800x600 drawable, (100, 50)
// becomes (200, 600 - 100) = (200, 500).
Vector2 SdlInputSource::FromWindow(float x, float y) const {
    return {x * drawableWidth_ / windowWidth_,
            drawableHeight_ - y * drawableHeight_ / windowHeight_};
}

Vector2 SdlInputSource::FromFraction(float x, float y) const {
    return {x * drawableWidth_, (1.0f - y) * drawableHeight_};
}

// The pointer keeps its last position. A finger still down is forgotten too: its later motion and
// release are ignored because fingerHeld_ is false.
void SdlInputSource::ReleaseAll() {
    keys_.reset();
    modifiers_.reset();
    mouseHeld_ = false;
    fingerHeld_ = false;
}

void SdlInputSource::SetKey(Key key, bool down) {
    // The bitset's operator[] does not check its index, so Key::Count and anything above it must
    // stop here.
    if (key < Key::Count)
        keys_[static_cast<size_t>(key)] = down;
}

void SdlInputSource::SetModifier(Modifier modifier, bool down) {
    if (modifier < Modifier::Count)
        modifiers_[static_cast<size_t>(modifier)] = down;
}

void SdlInputSource::MouseButton(bool down, float x, float y) {
    // A finger already holds the pointer; the mouse waits its turn.
    if (fingerHeld_)
        return;
    mouseHeld_ = down;
    pointer_ = FromWindow(x, y);
}

void SdlInputSource::MouseMove(float x, float y) {
    // Moves count with no button down as well, so the pointer follows a hovering mouse.
    if (!fingerHeld_)
        pointer_ = FromWindow(x, y);
}

// Follows one finger by its id. If 7 goes down and then 8, 8 is ignored, and it does not take over
// when 7 lifts; it has to go down again.
void SdlInputSource::Finger(int64_t id, bool down, float x, float y) {
    if (down) {
        if (fingerHeld_ || mouseHeld_)
            return;
        fingerHeld_ = true;
        finger_ = id;
        pointer_ = FromFraction(x, y);
    } else if (fingerHeld_ && id == finger_) {
        fingerHeld_ = false;
        pointer_ = FromFraction(x, y);
    }
}

void SdlInputSource::FingerMove(int64_t id, float x, float y) {
    if (fingerHeld_ && id == finger_)
        pointer_ = FromFraction(x, y);
}

void SdlInputSource::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Key repeat arrives as further SDL_KEYDOWN events, which just set the same bit again.
            const bool down = e.type == SDL_KEYDOWN;
            if (const auto key = KeyFor(e.key.keysym.sym))
                SetKey(*key, down);
            if (const auto modifier = ModifierFor(e.key.keysym.sym))
                SetModifier(*modifier, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events that SDL makes out of touches carry this id; the finger events already
            // cover them.
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT)
                MouseButton(down, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            else if (e.button.button == SDL_BUTTON_RIGHT)
                SetModifier(Modifier::RightMouse, down);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            Finger(static_cast<int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN, e.tfinger.x,
                   e.tfinger.y);
            break;
        case SDL_FINGERMOTION:
            FingerMove(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x, e.tfinger.y);
            break;
        default:
            break;
    }
}

// Reads the held state without clearing it, so a key stays held in frame after frame until its
// release or ReleaseAll.
void SdlInputSource::Sample(InputFrame& frame) {
    frame.pointerHeld = mouseHeld_ || fingerHeld_;
    frame.pointerPosition = pointer_;
    for (int k = 0; k < kKeyCount; ++k)
        frame.SetKey(static_cast<Key>(k), keys_[static_cast<size_t>(k)]);

    const bool left = held(Key::Left) || held(Key::A);
    const bool right = held(Key::Right) || held(Key::D);
    const bool up = held(Key::Up) || held(Key::W);
    const bool down = held(Key::Down) || held(Key::S);
    frame.SetButton(jump_, held(Key::Space));
    frame.SetButton(submit_, held(Key::Enter));
    frame.SetButton(cancel_, held(Key::Escape));
    frame.SetButton(fire1_, held(Modifier::Ctrl));
    frame.SetButton(fire2_, held(Modifier::Alt) || held(Modifier::RightMouse));
    frame.SetButton(fire3_, held(Modifier::Shift));
    // With W and S both down the vertical axis is 1 - 1 = 0, yet the Vertical button still counts
    // as held.
    frame.SetButton(horizontalButton_, left || right);
    frame.SetButton(verticalButton_, up || down);
    frame.SetAxis(horizontal_, Axis(left, right));
    frame.SetAxis(vertical_, Axis(down, up));
}

}  // namespace engine
