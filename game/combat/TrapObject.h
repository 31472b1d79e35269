#pragma once

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/SameBits.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/GameEvents.h"

namespace engine {
class Collider;
}

namespace game {

// An armed figure on a trash pile. Once play has started and the runner is within 20 units it
// fires through its launcher every half second; the runner's bullets wear it down, and its
// health grows with the level number. It dies when its health is spent, on touching "FNAF",
// when the runner attacks its pile and in the final blast.
class TrapObject : public engine::Component {
  public:
    static constexpr float kRange = 20.f;
    static constexpr double kFireCycle = 0.5;

    engine::Ref<engine::SceneObject> DayingObjects;
    engine::Ref<engine::SceneObject> Gun;
    // The visible figure: its animation controller plays "Gunplay" and "Dying".
    engine::Ref<engine::SceneObject> Enemy;
    engine::Ref<engine::SceneObject> Player;
    engine::Ref<engine::SceneObject> Ammo;
    engine::Ref<engine::SceneObject> MedKit;
    engine::Ref<engine::Image> HealthGage;
    std::vector<engine::Ref<engine::SceneObject>> Cloth;
    std::vector<engine::Ref<engine::SceneObject>> Hat;
    bool OneTime = false;
    bool IsAlive = false;
    float Health = 0.f;
    float TotalHealth = 0.f;

    void OnCreate() override;
    void OnDestroyed() override;
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerContact(engine::Collider& other) override;

    // The figure stays in its dying animation; the component goes, and with it all it does.
    // `cause` tells the game's event sink why: the runner's attack (the default), the final
    // blast, "FNAF" or the runner's bullets.
    void Death(std::string_view cause = combat::ByAttack);
    // A turn toward a point worked out ahead of Face, and the forward it was worked out for.
    struct Turn {
        engine::Vector3 forward;
        engine::Quaternion world;
    };
    // The forward Face(target) would hand LookRotation if only the point has moved since the
    // last turn; false when the point has not moved or there is no last turn yet. Whether the
    // enemy itself moved is left for Face to find out.
    bool NextForward(engine::Vector3 target, engine::Vector3& forward) const {
        if (facedAt_ == 0 || engine::SameBits(target, facing_))
            return false;
        forward = target - facedFrom_;
        return true;
    }
    // Turns the enemy to face a world point. A turn worked out ahead is taken in place of
    // LookRotation when its forward is the very one needed.
    void Face(engine::Vector3 target, const Turn* ahead = nullptr);

    // Every trap enemy of every live scene, for those that act on them all each frame without
    // walking the scene. Entries read null once their enemy is gone.
    static const std::vector<engine::Ref<TrapObject>>& All() { return all_; }

  private:
    void FireCycle();
    void PlayOnFigure(const char* state);

    static std::vector<engine::Ref<TrapObject>> all_;
    // The point last faced and the change counter right after that turn (0: none yet). The
    // enemy's world position and the inverse of its parents' world turn as of that counter:
    // any change to the enemy or a parent after it makes them stale.
    engine::Vector3 facing_;
    uint64_t facedAt_ = 0;
    engine::Vector3 facedFrom_;
    engine::Quaternion undoParents_;
};

}  // namespace game
