#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// How often each clip was started, by name: lets a headless test ask "did the pick-up sound
// play?" without listening. A name seen before is counted without allocating.
class PlayedLog {
  public:
    void Record(std::string_view clipName);
    int Count(std::string_view clipName) const;
    int Total() const { return total_; }
    void Clear();

  private:
    std::map<std::string, int, std::less<>> counts_;
    int total_ = 0;
};

}  // namespace engine
