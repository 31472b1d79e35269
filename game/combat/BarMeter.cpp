#include "game/combat/BarMeter.h"

#include "engine/Engine.h"
#include "game/core/Tags.h"
#include "game/player/PlayerAnimationManager.h"

namespace game {

engine::StaticRef<BarMeter, engine::StaticRule::NewestReplaces> BarMeter::instance;

namespace {

struct Band {
    float low, high;
    BarMeter::Outcome outcome;
};

// Tried in order; both bounds exclusive. The inner edges belong to no band.
constexpr Band kBands[] = {
    {-0.007f, 0.007f, BarMeter::Outcome::Hit},   {-0.01f, 0.01f, BarMeter::Outcome::Hit},
    {-0.0579f, 0.0602f, BarMeter::Outcome::Hit}, {-0.0602f, 0.0579f, BarMeter::Outcome::Hit},
    {0.0602f, 0.1781f, BarMeter::Outcome::Hit},  {-0.1781f, -0.0602f, BarMeter::Outcome::Hit},
    {0.1781f, 0.2893f, BarMeter::Outcome::Hit},  {-0.2893f, -0.1781f, BarMeter::Outcome::Hit},
    {0.2893f, 0.3916f, BarMeter::Outcome::Miss}, {-0.3916f, -0.289f, BarMeter::Outcome::Miss},
    {0.3916f, 0.4769f, BarMeter::Outcome::Miss}, {-0.4769f, -0.3916f, BarMeter::Outcome::Miss},
};

}  // namespace

BarMeter::Outcome BarMeter::BandOf(float pos) {
    for (const Band& b : kBands) {
        if (b.low < pos && pos < b.high)
            return b.outcome;
    }
    return Outcome::None;
}

void BarMeter::OnStart() {
    engine::Transform* first = transform().GetChild(0);
    anim = first != nullptr ? first->gameObject().GetComponent<engine::ClipPlayer>() : nullptr;
    player = scene().FindByName(names::Player);
}

void BarMeter::OnFrame() {
    if (engine().input().GetMouseButtonDown(0))
        Tap();
}

float BarMeter::MarkerPosition() const {
    const engine::Transform* swing = transform().GetChild(0);
    const engine::Transform* marker = swing != nullptr ? swing->GetChild(0) : nullptr;
    return marker != nullptr ? marker->localPosition().x : 0.f;
}

void BarMeter::Tap() {
    if (isplayerTurn)
        return;
    ArrowPosition(MarkerPosition());
    if (engine::ClipPlayer* clip = anim.get())
        clip->Stop();
    isplayerTurn = true;
}

void BarMeter::Mid() {
    if (auto* runner = scene().FindObjectOfType<PlayerAnimationManager>())
        runner->Attack();
}

void BarMeter::ArrowPosition(float pos) {
    // A tap beyond the bands, or right on an edge between two, used to leave the runner at the
    // finish with no screen and no way on; it loses like any other miss.
    if (BandOf(pos) == Outcome::Hit) {
        Mid();
    } else if (auto* runner = scene().FindObjectOfType<PlayerAnimationManager>()) {
        runner->enableLooseAnimation();
    }
    gameObject().SetActive(false);
}

}  // namespace game
