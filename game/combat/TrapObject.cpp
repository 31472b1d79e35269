#include "game/combat/TrapObject.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/store/KeyValueStore.h"
#include "game/combat/projectileActor.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"
#include "game/ui/SaveKeys.h"
#include "game/ui/UiManager.h"

namespace game {

std::vector<engine::Ref<TrapObject>> TrapObject::all_;

void TrapObject::OnCreate() {
    all_.emplace_back(this);
}

void TrapObject::OnDestroyed() {
    std::erase_if(all_, [this](const engine::Ref<TrapObject>& t) { return t.Names(this); });
}

void TrapObject::OnStart() {
    const engine::KeyValueStore* store = engine().store();
    // A stored level number of 4 gives 5 health; without a store it is 1.
    const float h =
        static_cast<float>(store != nullptr ? save::ReadInt(*store, save::LevelNumber) : 0) + 1.f;
    Health = h;
    TotalHealth = h;
    if (engine::Image* gauge = HealthGage.get())
        gauge->SetFillAmount(1.f);
    if (PlayerController* runner = scene().FindObjectOfType<PlayerController>())
        Player = &runner->gameObject();
    IsAlive = true;

    engine::Random& random = engine().random();
    const int a = random.Range(0, static_cast<int>(Hat.size()));
    const int b = random.Range(0, static_cast<int>(Cloth.size()));
    // Hides every piece but the drawn one: with three pieces and b at 1, pieces 0 and 2 go.
    for (int i = 0; i < static_cast<int>(Cloth.size()); ++i) {
        if (engine::SceneObject* cloth = Cloth[i].get(); cloth != nullptr && i != b)
            cloth->SetActive(false);
    }
    // When both draws agree no hat is taken off: the figure may wear them all.
    if (a != b) {
        for (int i = 0; i < static_cast<int>(Hat.size()); ++i) {
            if (engine::SceneObject* hat = Hat[i].get(); hat != nullptr && i != a)
                hat->SetActive(false);
        }
    }
}

void TrapObject::OnFrame() {
    // Its own state first: between shots there is nothing to look up.
    if (!IsAlive || OneTime)
        return;
    const UiManager* ui = UiManager::instance.get();
    const engine::SceneObject* runner = Player.get();
    if (ui == nullptr || !ui->Play || runner == nullptr)
        return;
    // At exactly kRange the enemy still holds its fire.
    if (engine::Distance(transform().position(), runner->transform().position()) >= kRange)
        return;
    // Set before the shot and cleared by the timer in FireCycle, so the frames in between return
    // at the top.
    OneTime = true;
    PlayOnFigure("Gunplay");
    // The angle is set, not added, so repeated shots do not turn the figure further.
    if (engine::SceneObject* figure = Enemy.get())
        figure->transform().SetLocalEulerAngles({0.f, 50.f, 0.f});
    FireCycle();
}

void TrapObject::Face(engine::Vector3 target, const Turn* ahead) {
    engine::Transform& t = transform();
    // The turn depends on nothing but the point and the placements of the enemy and its
    // parents: with none of them changed since the last turn it would come out the same, and
    // with only the point moved the enemy's world position and its parents' turn, kept from
    // that turn, are what LookAt would read again.
    if (facedAt_ != 0 && !t.ChangedSince(facedAt_)) {
        if (engine::SameBits(target, facing_))
            return;
        // SetRotation's own arithmetic, with the parents' inverse turn kept.
        const engine::Vector3 forward = target - facedFrom_;
        const engine::Quaternion world =
            ahead != nullptr && engine::SameBits(ahead->forward, forward)
                ? ahead->world
                : engine::Quaternion::LookRotation(forward, engine::Vector3::Up());
        t.SetLocalRotation(t.parent() != nullptr ? undoParents_ * world : world);
    } else {
        t.LookAt(target, engine::Vector3::Up());
        facedFrom_ = t.position();
        if (const engine::Transform* parent = t.parent())
            undoParents_ = engine::Inverse(parent->rotation());
    }
    facing_ = target;
    facedAt_ = engine::Transform::lastChangeStamp();
}

void TrapObject::FireCycle() {
    if (auto* launcher = gameObject().GetComponentInChildren<projectileActor>()) {
        // Set and cleared at once: the launcher's own repeated fire never takes over.
        launcher->firing = true;
        launcher->Fire();
        launcher->firing = false;
        launcher->firingTimer = 0.f;
    }
    // The wait starts even when no launcher was found, so such an enemy repeats its cycle without
    // shooting.
    After(kFireCycle, [this] { OneTime = false; });
}

void TrapObject::PlayOnFigure(const char* state) {
    engine::SceneObject* figure = Enemy.get();
    if (figure == nullptr)
        return;
    if (auto* animator = figure->GetComponentInChildren<engine::Animator>())
        animator->Play(state);
}

void TrapObject::OnTriggerContact(engine::Collider& other) {
    engine::SceneObject& t = other.gameObject();
    if (t.CompareTag(tags::Bullet)) {
        const PlayerController* runner = scene().FindObjectOfType<PlayerController>();
        // The damage is read from the runner at the moment of the hit; with no runner in the scene
        // the bullet takes nothing but is still put away.
        Health -= runner != nullptr ? runner->BulletDamge : 0.f;
        if (engine::Image* gauge = HealthGage.get())
            gauge->SetFillAmount(Health / TotalHealth);
        // Back to the runner's pool, whether the hit kills or not.
        t.SetActive(false);
        Events(*this).Hit(combat::Runner, gameObject().tag());
        // With 5 health and 2 damage a bullet, the third hit leaves -1, so the test has to cover
        // values below zero.
        if (Health <= 0.f) {
            if (engine::SceneObject* pile = gameObject().parent()) {
                // Goes through the children in order and enables the first sphere collider it
                // finds at or below one of them; the rest stay as they are.
                for (engine::Transform* child : pile->transform().children()) {
                    if (auto* sphere =
                            child->gameObject().GetComponentInChildren<engine::SphereCollider>(
                                true)) {
                        sphere->SetEnabled(true);
                        break;
                    }
                }
            }
            Death(combat::ByBullets);
            return;
        }
    }
    if (t.CompareTag(tags::FNAF))
        Death(combat::ByFnaf);
}

void TrapObject::Death(std::string_view cause) {
    // Cleared first, so OnFrame does nothing more even if it runs again before the component is
    // gone.
    IsAlive = false;
    PlayOnFigure("Dying");
    Events(*this).Death(combat::Enemy, cause);
    scene().Destroy(this);
}

}  // namespace game
