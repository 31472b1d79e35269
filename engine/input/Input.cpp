/*
 * Keeps this frame's and the last frame's input side by side and gives names their ids. BeginFrame
 * has to run once per frame before the game reads, because the Down and Up forms compare the two.
 * An id is an index into a name table that only grows, so it stays valid.
 */
#include "engine/input/Input.h"

#include <cassert>
#include <cmath>

namespace engine {

namespace {

template <size_t N>
int FindName(const std::array<std::string, N>& names, int count, std::string_view name) {
    for (int i = 0; i < count; ++i) {
        if (names[static_cast<size_t>(i)] == name)
            return i;
    }
    return -1;
}

template <size_t N>
int AddName(std::array<std::string, N>& names, int& count, std::string_view name) {
    if (const int found = FindName(names, count, name); found >= 0)
        return found;
    // With NDEBUG the assert is gone, and the check below returns -1 instead.
    assert(count < static_cast<int>(N) && "input name table is full");
    if (count >= static_cast<int>(N))
        return -1;
    names[static_cast<size_t>(count)] = std::string(name);
    return count++;
}

}  // namespace

void Input::BeginFrame() {
    previous_ = current_;
    // Emptied first, so losing the source reads as a release of everything held.
    current_ = InputFrame{};
    if (source_ != nullptr)
        source_->Sample(current_);
    // A NaN axis would spread through whatever the game feeds it into.
    for (float& a : current_.axes) {
        if (std::isnan(a))
            a = 0.0f;
    }
}

ButtonId Input::RegisterButton(std::string_view name) {
    return AddName(buttonNames_, buttonCount_, name);
}

AxisId Input::RegisterAxis(std::string_view name) {
    return AddName(axisNames_, axisCount_, name);
}

ButtonId Input::FindButton(std::string_view name) const {
    return FindName(buttonNames_, buttonCount_, name);
}

AxisId Input::FindAxis(std::string_view name) const {
    return FindName(axisNames_, axisCount_, name);
}

}  // namespace engine
