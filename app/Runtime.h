#pragma once

#include <memory>

#include "engine/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/SimulatedAdService.h"

namespace engine {
class AnimatorSystem;
class AudioDevice;
class UiSystem;
}  // namespace engine

namespace app {

// The engine with every service the game's components reach for, wired up in frame order.
// The scene goes first at teardown, while the services its components still call on live.
class Runtime {
  public:
    Runtime(engine::EngineConfig config, engine::AdMode ads);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::AudioMixer& mixer() { return mixer_; }
    engine::UiSystem& ui() { return *ui_; }
    engine::RenderSettings& renderSettings() { return renderSettings_; }
    // Replaces the silent device (headless) with a real one (the window build's).
    void UseAudioDevice(std::unique_ptr<engine::AudioDevice> device);
    // Replaces the opener of allowed links (the window build opens them for real).
    void UseLinkOpener(engine::LinkOpener::OpenFunction open);

  private:
    engine::PhysicsWorld physics_;
    engine::AudioMixer mixer_;
    engine::ParticleSystem particles_;
    engine::RenderSettings renderSettings_;
    engine::SimulatedAdService ads_;
    std::unique_ptr<engine::LinkOpener> links_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::AnimatorSystem> animators_;
    std::unique_ptr<engine::UiSystem> ui_;
    std::unique_ptr<engine::AudioDevice> audio_;
};

}  // namespace app
