#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputFrame.h"
#include "engine/input/InputSource.h"

namespace app {

// A recorded run: what shapes it (seed, level index, frame time) and the input of every
// frame, so playing it back gives the identical run. Stored as text, one frame a line, with
// floats printed so they read back bit for bit, and an end line that gives away truncation.
struct Replay {
    static constexpr int kVersion = 1;
    // About four and a half hours at 60 frames a second; bounds the memory a replay may take.
    static constexpr size_t kMaxFrames = 1000000;

    uint64_t seed = 0;
    bool hasLevel = false;
    int32_t level = 0;
    float frameTime = 1.0f / 60.0f;
    std::vector<engine::InputFrame> frames;

    // The replay as its file holds it.
    std::string Text() const;
    // Whole or not at all: a failed save leaves no cut-off replay under the name.
    bool Save(const std::string& path, std::string* error) const;
    // Refuses, with a message naming the file and what is wrong, anything that is not a
    // complete replay of this version.
    // Reads line by line with a cap on line length and frame count, so a device that never
    // ends, a stalled FIFO or one endless line is refused in bounded memory and time.
    static bool Load(const std::string& path, Replay& out, std::string* error);
    // The same from text in memory; `name` only names it in messages.
    static bool Parse(std::string_view text, const std::string& name, Replay& out,
                      std::string* error);
};

// Passes another source's frames through and keeps a copy of each.
class RecordingSource final : public engine::InputSource {
  public:
    RecordingSource(engine::InputSource* inner, Replay& replay) : inner_(inner), replay_(replay) {}
    void Sample(engine::InputFrame& frame) override;

  private:
    engine::InputSource* inner_;
    Replay& replay_;
};

// Gives back the recorded frames in order; after the last one nothing is held.
class ReplaySource final : public engine::InputSource {
  public:
    explicit ReplaySource(const Replay& replay) : replay_(replay) {}
    void Sample(engine::InputFrame& frame) override;

  private:
    const Replay& replay_;
    size_t next_ = 0;
};

}  // namespace app
