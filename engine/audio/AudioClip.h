#pragma once

#include <string>
#include <vector>

namespace engine {

// A sound as the mixer plays it: mono float samples at the one rate the whole game uses, so
// nothing is ever resampled at play time.
class AudioClip {
  public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int frames() const { return static_cast<int>(samples_.size()); }
    float duration() const { return static_cast<float>(frames()) / kSampleRate; }

  private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace engine
