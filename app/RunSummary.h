#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace app {

class GameTrace;

// A number of a summary line, in nine significant digits: every float prints so that it reads
// back as itself.
std::string Num(double v);

// What a headless run prints at its end: one line of JSON.
class RunSummary {
  public:
    // Called after every frame: keeps the largest sideways offset of the runner's body.
    void Observe(engine::Engine& engine);
    // With the trace's count of wins and losses and the screen it saw last.
    std::string Json(engine::Engine& engine, int64_t frames, uint64_t seed,
                     const GameTrace& trace) const;

  private:
    float maxOffset_ = 0.f;
};

}  // namespace app
