#pragma once

#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/StaticRef.h"

namespace game {

// The timing bar of the final fight. A marker swings along it (the clip on the bar's first
// child; the marker is that child's first child, its local x 0 at the middle); the player's one
// tap decides: near the middle the runner attacks, farther out it dies.
class BarMeter : public engine::Component {
  public:
    static engine::StaticRef<BarMeter, engine::StaticRule::NewestReplaces> instance;

    engine::Ref<engine::ClipPlayer> anim;
    bool isplayerTurn = false;
    engine::Ref<engine::SceneObject> player;
    int playerchilds = 0;
    int ballsDestroyCount = 0;

    enum class Outcome { Hit, Miss, None };
    // What a tap at that marker position lands in; None between and beyond the bands.
    static Outcome BandOf(float pos);

    void OnCreate() override { instance.Claim(*this); }
    void OnStart() override;
    void OnFrame() override;

    // Takes the tap now, as a press of the pointer would; later taps are ignored.
    void Tap();
    void Mid();
    void ArrowPosition(float pos);
    // The marker's local x, or 0 without a marker.
    float MarkerPosition() const;
};

}  // namespace game
