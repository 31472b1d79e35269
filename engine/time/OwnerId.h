#pragma once

#include <cstdint>

namespace engine {

// Whatever a timer or tween belongs to, so all of them can be stopped together when it goes
// away (a component passes its packed handle). 0 means no owner.
using OwnerId = uint64_t;

}  // namespace engine
