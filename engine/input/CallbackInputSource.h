#pragma once

#include <functional>
#include <utility>

#include "engine/input/InputSource.h"

namespace engine {

// A source whose every sample is made by a function, for bots that decide from the game
// state what to hold.
class CallbackInputSource final : public InputSource {
  public:
    using SampleFn = std::function<void(InputFrame&)>;

    explicit CallbackInputSource(SampleFn fn) : fn_(std::move(fn)) {}
    void Sample(InputFrame& frame) override {
        if (fn_)
            fn_(frame);
    }

  private:
    SampleFn fn_;
};

}  // namespace engine
