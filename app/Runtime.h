#pragma once

#include <memory>

#include "engine/Engine.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/SimulatedAdService.h"

namespace engine {
class AudioDevice;
class AudioMixer;
struct RenderSettings;
class UiSystem;
}  // namespace engine

namespace app {

// The engine with every service the game's components reach for, made in frame order; the
// engine owns them and tears them down after the scene.
class Runtime {
  public:
    Runtime(engine::EngineConfig config, engine::AdMode ads);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::AudioMixer& mixer() { return *mixer_; }
    engine::UiSystem& ui() { return *ui_; }
    engine::RenderSettings& renderSettings() { return *renderSettings_; }
    // Replaces the silent device (headless) with a real one (the window build's).
    void UseAudioDevice(std::unique_ptr<engine::AudioDevice> device);
    // Replaces the opener of allowed links (the window build opens them for real).
    void UseLinkOpener(engine::LinkOpener::OpenFunction open);

  private:
    std::unique_ptr<engine::Engine> engine_;
    engine::AudioMixer* mixer_ = nullptr;
    engine::UiSystem* ui_ = nullptr;
    engine::RenderSettings* renderSettings_ = nullptr;
    engine::AudioDevice* audio_ = nullptr;
    engine::LinkOpener* links_ = nullptr;
};

}  // namespace app
