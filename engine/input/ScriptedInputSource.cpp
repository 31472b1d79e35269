/*
 * Plays a timeline of input steps, advancing one frame per Sample call. The scripting methods
 * build a Step and pass it to Add, which keeps the waiting steps ordered by frame. Sample applies
 * those that are due to state_ and copies it out, so whatever was pressed stays held until a later
 * step releases it. next_ divides the played steps from the waiting ones.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/services/Log.h"

namespace engine {

void ScriptedInputSource::PointerDown(uint64_t frame, Vector2 position) {
    Step s = At(frame, Kind::PointerDown);
    s.position = position;
    Add(s);
}

void ScriptedInputSource::PointerMove(uint64_t frame, Vector2 position) {
    Step s = At(frame, Kind::PointerMove);
    s.position = position;
    Add(s);
}

void ScriptedInputSource::PointerUp(uint64_t frame) {
    Add(At(frame, Kind::PointerUp));
}

void ScriptedInputSource::Drag(uint64_t startFrame, Vector2 from, Vector2 to, int frames) {
    // Guards the division below; 0 or less still gives a press, one move and a release.
    frames = std::max(frames, 1);
    PointerDown(startFrame, from);
    for (int i = 1; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        PointerMove(startFrame + static_cast<uint64_t>(i), from + (to - from) * t);
    }
    // The last point exactly, not as a sum that may round off it.
    PointerMove(startFrame + static_cast<uint64_t>(frames), to);
    // Released a frame after the last move, so the game sees the end point while still held. With
    // startFrame 10 and 4 frames from x 0 to 100: down at 0 on 10, then 25, 50, 75 and 100 on 11
    // to 14, up on 15.
    PointerUp(startFrame + static_cast<uint64_t>(frames) + 1);
}

void ScriptedInputSource::Tap(uint64_t frame, Vector2 position) {
    PointerDown(frame, position);
    // Needs a later frame than the press: Sample applies all due steps before copying the state
    // out, so a press and release in one frame would never show.
    PointerUp(frame + 1);
}

void ScriptedInputSource::Button(uint64_t frame, std::string_view name, bool held) {
    // The name is resolved now, not at playback, so the button must be registered before it is
    // scripted.
    const ButtonId id = input_ != nullptr ? input_->FindButton(name) : kNoButton;
    if (id == kNoButton) {
        Log::Error("scripted input: no button named '" + std::string(name) + "'");
        return;
    }
    Button(frame, id, held);
}

void ScriptedInputSource::Button(uint64_t frame, ButtonId id, bool held) {
    Step s = At(frame, Kind::Button);
    s.id = id;
    s.held = held;
    Add(s);
}

void ScriptedInputSource::Axis(uint64_t frame, std::string_view name, float value) {
    const AxisId id = input_ != nullptr ? input_->FindAxis(name) : kNoAxis;
    if (id == kNoAxis) {
        Log::Error("scripted input: no axis named '" + std::string(name) + "'");
        return;
    }
    Axis(frame, id, value);
}

void ScriptedInputSource::Axis(uint64_t frame, AxisId id, float value) {
    Step s = At(frame, Kind::Axis);
    s.id = id;
    s.value = value;
    Add(s);
}

void ScriptedInputSource::KeyState(uint64_t frame, Key key, bool held) {
    Step s = At(frame, Kind::Key);
    s.id = static_cast<int>(key);
    s.held = held;
    Add(s);
}

void ScriptedInputSource::Sample(InputFrame& frame) {
    // Less-or-equal lets a step added for a frame already passed play at the next sample instead
    // of blocking the queue.
    for (; next_ < steps_.size() && steps_[next_].frame <= frame_; ++next_) {
        const Step& s = steps_[next_];
        switch (s.kind) {
            case Kind::PointerDown:
                state_.pointerHeld = true;
                state_.pointerPosition = s.position;
                break;
            case Kind::PointerMove:
                state_.pointerPosition = s.position;
                break;
            case Kind::PointerUp:
                state_.pointerHeld = false;
                break;
            case Kind::Button:
                state_.SetButton(s.id, s.held);
                break;
            case Kind::Axis:
                state_.SetAxis(s.id, s.value);
                break;
            case Kind::Key:
                state_.SetKey(static_cast<Key>(s.id), s.held);
                break;
        }
    }
    frame = state_;
    ++frame_;
}

// upper_bound places a step behind those of the same frame, so they play in the order they were
// added: of two values for one axis in frame 5, the later call wins.
void ScriptedInputSource::Add(const Step& step) {
    // Only among the steps still to come: the played ones are history.
    const auto at =
        std::upper_bound(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(),
                         step.frame, [](uint64_t f, const Step& s) { return f < s.frame; });
    steps_.insert(at, step);
}

}  // namespace engine
