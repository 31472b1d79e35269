#include "app/Runtime.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/services/AdService.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Product.h"
#include "game/ui/AdWording.h"

namespace app {

Runtime::Runtime(engine::EngineConfig config, engine::AdMode ads)
    : ads_(ads),
      links_(std::make_unique<engine::LinkOpener>(std::vector<std::string>{
          std::string(game::kApplicationPageUrl), std::string(game::kDeveloperPageUrl)})),
      engine_(std::make_unique<engine::Engine>(config)) {
    engine::Engine& e = *engine_;
    animators_ = std::make_unique<engine::AnimatorSystem>(e);
    ui_ = std::make_unique<engine::UiSystem>(e);
    audio_ = std::make_unique<engine::NullAudioDevice>(mixer_);
    e.Provide(&physics_);
    e.Provide(&mixer_);
    e.Provide(&particles_);
    e.Provide(&renderSettings_);
    e.Provide<engine::AdService>(&ads_);
    e.Provide(&ads_);
    e.Provide(links_.get());
    e.Provide(animators_.get());
    e.Provide(ui_.get());
    // Fixed steps: physics. After the steps, in this order: animators pose the figures,
    // particles move, the interface takes its clicks, ads count down, sound advances.
    e.AddSystem(&physics_);
    e.AddSystem(animators_.get());
    e.AddSystem(&particles_);
    e.AddSystem(ui_.get());
    e.AddSystem(&ads_);
    e.AddSystem(audio_.get());
    // The ads draw over every scene, so their overlay outlives scene loads.
    engine::CreateAdOverlay(e.scene(), game::AdOverlayWording());
}

Runtime::~Runtime() {
    // The scene's last hooks still reach for the services; the services that know the engine
    // take themselves out of it as they go.
    engine_->scene().Clear();
    audio_.reset();
    ui_.reset();
    animators_.reset();
    engine_.reset();
}

void Runtime::UseAudioDevice(std::unique_ptr<engine::AudioDevice> device) {
    engine_->RemoveSystem(audio_.get());
    audio_ = std::move(device);
    engine_->AddSystem(audio_.get());
}

void Runtime::UseLinkOpener(engine::LinkOpener::OpenFunction open) {
    auto links = std::make_unique<engine::LinkOpener>(links_->allowed(), std::move(open));
    engine_->Provide(links.get());
    links_ = std::move(links);
}

}  // namespace app
