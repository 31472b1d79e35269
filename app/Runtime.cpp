#include "app/Runtime.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/AdService.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Product.h"
#include "game/ui/AdWording.h"

namespace app {

Runtime::Runtime(engine::EngineConfig config, engine::AdMode ads)
    : engine_(std::make_unique<engine::Engine>(config)) {
    engine::Engine& e = *engine_;
    // Systems run in the order made. Fixed steps: physics. After the steps: animators pose
    // the figures, particles move, the interface takes its clicks, ads count down, the
    // mixer gives back the clips of ended sounds, the device moves the sound on.
    e.Create<engine::PhysicsWorld>();
    e.Create<engine::AnimatorSystem>(e);
    e.Create<engine::ParticleSystem>();
    ui_ = &e.Create<engine::UiSystem>(e);
    e.Provide<engine::AdService>(&e.Create<engine::SimulatedAdService>(ads));
    mixer_ = &e.Create<engine::AudioMixer>();
    audio_ = &e.Create<engine::NullAudioDevice>(*mixer_);
    renderSettings_ = &e.Create<engine::RenderSettings>();
    links_ = &e.Create<engine::LinkOpener>(std::vector<std::string>{
        std::string(game::kApplicationPageUrl), std::string(game::kDeveloperPageUrl)});
    // The ads draw over every scene, so their overlay outlives scene loads.
    engine::CreateAdOverlay(e.scene(), game::AdOverlayWording());
}

void Runtime::UseAudioDevice(std::unique_ptr<engine::AudioDevice> device) {
    engine_->Discard(audio_);
    audio_ = &engine_->Adopt(std::move(device));
}

void Runtime::UseLinkOpener(engine::LinkOpener::OpenFunction open) {
    engine::LinkOpener* old = links_;
    links_ = &engine_->Create<engine::LinkOpener>(old->allowed(), std::move(open));
    engine_->Discard(old);
}

}  // namespace app
