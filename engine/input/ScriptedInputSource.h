#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/InputFrame.h"
#include "engine/input/InputSource.h"
#include "engine/math/Vector2.h"

namespace engine {

class Input;

// Plays a list of timed input steps, for tests and scripted bots. Frames count the source's
// own samples: the first Sample is frame 0. Every step due by the current frame is applied in
// the order given (a step added for a frame already played applies at the next sample), and
// state persists until a later step changes it.
class ScriptedInputSource final : public InputSource {
  public:
    // Button and axis names are resolved through `input` when the step is added, so register
    // them first. Without an input only the id forms work.
    explicit ScriptedInputSource(const Input* input = nullptr) : input_(input) {}

    void PointerDown(uint64_t frame, Vector2 position);
    void PointerMove(uint64_t frame, Vector2 position);
    void PointerUp(uint64_t frame);
    // Down at `from` on startFrame, then straight towards `to`, reaching it `frames` frames
    // later (at least 1), and up on the frame after that, so the game sees the last position
    // while still held.
    void Drag(uint64_t startFrame, Vector2 from, Vector2 to, int frames);
    // Down on `frame`, up on the next.
    void Tap(uint64_t frame, Vector2 position);

    // An unknown name is reported in the log and the step dropped.
    void Button(uint64_t frame, std::string_view name, bool held);
    void Button(uint64_t frame, ButtonId id, bool held);
    void Axis(uint64_t frame, std::string_view name, float value);
    void Axis(uint64_t frame, AxisId id, float value);
    void KeyState(uint64_t frame, Key key, bool held);

    void Sample(InputFrame& frame) override;

    // The frame number the next Sample plays.
    uint64_t frame() const { return frame_; }
    bool finished() const { return next_ == steps_.size(); }

  private:
    enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, Button, Axis, Key };

    struct Step {
        uint64_t frame = 0;
        Kind kind = Kind::PointerMove;
        Vector2 position;
        int id = 0;
        float value = 0.0f;
        bool held = false;
    };

    static Step At(uint64_t frame, Kind kind) {
        Step s;
        s.frame = frame;
        s.kind = kind;
        return s;
    }
    void Add(const Step& step);

    const Input* input_;
    // Sorted by frame, equal frames in the order added; steps_[next_] is the next to apply.
    std::vector<Step> steps_;
    size_t next_ = 0;
    uint64_t frame_ = 0;
    InputFrame state_;
};

}  // namespace engine
