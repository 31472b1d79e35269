#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

// Small ints handed out by Input::RegisterButton / RegisterAxis; -1 names nothing.
using ButtonId = int;
using AxisId = int;
inline constexpr ButtonId kNoButton = -1;
inline constexpr AxisId kNoAxis = -1;
inline constexpr int kMaxButtons = 16;
inline constexpr int kMaxAxes = 8;

// clang-format off
enum class Key : uint8_t {
    Space, Enter, Escape, Tab, Backspace, Shift,
    Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Count
};
// clang-format on
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// What a source reports as held in one frame. Plain fixed-size data, so a frame costs no
// allocation and can be recorded and replayed as it is.
struct InputFrame {
    bool pointerHeld = false;
    // Screen pixels, origin bottom-left, y up.
    Vector2 pointerPosition;
    std::bitset<kMaxButtons> buttons;
    std::array<float, kMaxAxes> axes{};
    std::bitset<kKeyCount> keys;

    // Ids out of range read as not held / 0 and are ignored when set.
    bool button(ButtonId id) const { return id >= 0 && id < kMaxButtons && buttons[id]; }
    void SetButton(ButtonId id, bool held) {
        if (id >= 0 && id < kMaxButtons)
            buttons[id] = held;
    }
    float axis(AxisId id) const { return id >= 0 && id < kMaxAxes ? axes[id] : 0.0f; }
    void SetAxis(AxisId id, float value) {
        if (id >= 0 && id < kMaxAxes)
            axes[id] = value;
    }
    bool key(Key k) const { return k < Key::Count && keys[static_cast<size_t>(k)]; }
    void SetKey(Key k, bool held) {
        if (k < Key::Count)
            keys[static_cast<size_t>(k)] = held;
    }
};

}  // namespace engine
