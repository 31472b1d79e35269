/*
 * Steers the runner's body and applies what the runner touches to health, ammunition, the money
 * ladder and the run itself. OnCreate finds the sibling components, then OnStart loads the maxima
 * and turns steering on. Steering runs through DoFrame and obeys canControll, while OnFrame deals
 * with firing alone. Contacts arrive in OnTriggerContact and are sorted by tag in Contact, which
 * calls the health, ammunition and ladder methods. Effects that must come later, such as the end
 * of a stop or the next shot, are scheduled with After.
 */
#include "game/player/PlayerController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/services/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameEvents.h"
#include "game/combat/GunHolder.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/TrapObject.h"
#include "game/core/CameraController.h"
#include "game/core/ChoiseDoorController.h"
#include "game/core/Gameplay.h"
#include "game/core/Level.h"
#include "game/core/NpcController.h"
#include "game/core/Tags.h"
#include "game/player/PlayerAnimationManager.h"
#include "game/player/PlayerFinancialStateManager.h"
#include "game/player/SoundManger.h"
#include "game/ui/SaveKeys.h"
#include "game/ui/UiManager.h"

namespace game {

engine::StaticRef<PlayerController> PlayerController::instance;

namespace {

// Gives null when the chain of parents is shorter than `levels`, so callers must test the result.
// With 0 levels it is the object itself.
engine::SceneObject* Ancestor(engine::SceneObject& object, int levels) {
    engine::SceneObject* o = &object;
    for (int i = 0; i < levels && o != nullptr; ++i)
        o = o->parent();
    return o;
}

void Deactivate(engine::SceneObject* object) {
    if (object != nullptr)
        object->SetActive(false);
}

}  // namespace

void PlayerController::OnCreate() {
    instance.Claim(*this);
    playerFinancialState = GetComponent<PlayerFinancialStateManager>();
    playerAnimationManager = GetComponent<PlayerAnimationManager>();
}

void PlayerController::OnStart() {
    HealthAndAmmoRecheck();
    camController = scene().FindObjectOfType<CameraController>();
    // The visible body has to be the first child. Without children `head` stays empty and DoSwpie
    // returns at once.
    engine::Transform* first = transform().GetChild(0);
    head = first != nullptr ? &first->gameObject() : nullptr;
    level = scene().FindObjectOfType<Level>();
    canControll = true;
}

void PlayerController::Init() {
    if (PlayerAnimationManager* a = playerAnimationManager.get())
        a->Init();
}

void PlayerController::MoveTo(engine::Vector2 initPos) {
    transform().SetPosition({initPos.x, initPos.y, 0.f});
}

void PlayerController::DoFrame() {
    if (canControll)
        DoSwpie();
}

// Steering is relative: a press records where the pointer and the body are, and the body then
// follows the pointer's travel since that moment, so it does not jump to the finger. Pressed at b
// = 0.5 with the body at x = -1, a pointer moved to b = 2 asks for -1 + 1.5 = 0.5.
void PlayerController::DoSwpie() {
    engine::SceneObject* body = head.get();
    if (body == nullptr)
        return;
    engine::Transform& headTransform = body->transform();
    const engine::Input& input = engine().input();

    roadWith = 2.f;
    touchPosition = {1.f, 1.f, 1.f};
    flag = input.GetMouseButton(0);
    engine::Camera* camera = mainCamera.get();
    if (flag && camera != nullptr) {
        const engine::Vector2 pointer = input.mousePosition();
        touchPosition = {pointer.x, pointer.y, 5.5f};
        const engine::Vector3 w = camera->ScreenToWorldPoint(touchPosition);
        // Sideways is the runner's own right, measured from the runner: on a road heading along
        // x the world x of the point under a still finger changes as the camera travels, and a
        // drag across the screen does not change it at all.
        const float b = engine::Dot(w - transform().position(), transform().right()) * 2.2f;
        float o;
        // Only the first frame of a press takes the origins; taking them again would cancel the
        // drag. Because b already holds the factor 2.2, 0.5 units of pointer travel ask for 1.1
        // units of the body.
        if (!isTouchDown) {
            isTouchDown = true;
            touchPositionOrigin = {b, w.y, w.z};
            playerPositionOrigin = headTransform.localPosition();
            o = playerPositionOrigin.x;
        } else {
            o = playerPositionOrigin.x;
        }
        // The target is held within 2 units of the centre however far the pointer goes.
        num = std::clamp(o + (b - touchPositionOrigin.x), -roadWith, roadWith);
        const float h = headTransform.localPosition().x;
        // The share of the remaining gap closed in this frame: 0.75 at 1/60 s, and all of it from
        // 1/45 s upwards. The clamp keeps a slow frame from overshooting the target.
        const float t = std::clamp(engine().clock().smoothDeltaTime() * 45.f, 0.f, 1.f);
        laneTime = h + (num - h) * t;
    } else if (!flag) {
        // The next press will take new origins. laneTime is left alone, so the body keeps its lane
        // after the release.
        isTouchDown = false;
    }
    const engine::Vector3 local = headTransform.localPosition();
    headTransform.SetLocalPosition({laneTime, headY, local.z});
    // Used by the next call, since the position has already been written. While jumpTime is 0 the
    // height is 0.
    headY = startVelocity * jumpTime - 0.5f * gravity * jumpTime * jumpTime;
}

void PlayerController::HealthAndAmmoRecheck() {
    engine::KeyValueStore* store = engine().store();
    // Both maxima must be set before the two calls below, which cap against them and divide by
    // them. Without a store the defaults apply.
    TotalHealth = store != nullptr ? save::ReadHealth(*store) : save::kDefaultHealth;
    TotalAmmo = store != nullptr ? save::ReadAmmo(*store) : save::kDefaultAmmo;
    // Adding the whole maximum fills the value: from 0 it lands on the maximum, and from 3 of 10
    // the cap turns 13 into 10.
    PlayerHealth(TotalHealth);
    PlayerAmmo(TotalAmmo);
}

void PlayerController::PlayerHealth(float amount) {
    Health = std::min(TotalHealth, Health + amount);
    if (UiManager* ui = scene().FindObjectOfType<UiManager>()) {
        if (engine::Image* bar = ui->HealthBar.get())
            bar->SetFillAmount(Health / TotalHealth);
    }
    // Listeners receive the new, capped value, not the amount of the change.
    Events(*this).Health(Health);
}

void PlayerController::PlayerAmmo(float amount) {
    Ammo = std::min(TotalAmmo, Ammo + amount);
    if (UiManager* ui = scene().FindObjectOfType<UiManager>()) {
        if (engine::Image* bar = ui->AmmoBar.get())
            bar->SetFillAmount(Ammo / TotalAmmo);
        // Refreshed with each change, so the button goes dead with the last round and comes back
        // with a pick-up.
        if (engine::Button* fire = ui->FireButon.get())
            fire->SetInteractable(Ammo > 0.f);
    }
    Events(*this).Ammo(Ammo);
}

// A quarter of the maximum, where the pick-up on the road gives half in Contact.
void PlayerController::MedKIT() {
    PlayerHealth(TotalHealth * 0.25f);
}

void PlayerController::updateFinancialState(engine::Vector3 startPos, float value) {
    if (UiManager* ui = UiManager::instance.get())
        ui->newCollected(startPos, value);
    // The ladder follows what the labels show, so the figure's look tells how the run goes.
    if (PlayerFinancialStateManager* ladder = playerFinancialState.get())
        ladder->updateNewCollected(value);
}

void PlayerController::Attack(engine::SceneObject* parent) {
    // Captures a Ref instead of the raw pointer and checks it once the second has passed, because
    // the pile may be gone by then.
    After(1.0, [pile = engine::Ref<engine::SceneObject>(parent)] {
        engine::SceneObject* p = pile.get();
        if (p == nullptr)
            return;
        if (TrapObject* trap = p->GetComponentInChildren<TrapObject>())
            trap->Death(combat::ByAttack);
    });
}

void PlayerController::npcCrach() {
    canControll = false;
    if (PlayerAnimationManager* a = playerAnimationManager.get())
        a->badStateChanger(true);
    if (Level* l = level.get())
        l->speed = 0.f;
    After(1.0, [this] {
        // Travel resumes at a fixed 5; the speed from before the stop is not saved.
        if (Level* l = level.get())
            l->speed = 5.f;
        if (PlayerAnimationManager* a = playerAnimationManager.get())
            a->badStateChanger(false);
        canControll = true;
    });
}

void PlayerController::OnFrame() {
    if (Fire && Ammo > 0.f && !OneTime) {
        // OneTime is the latch between shots. It is set before firing and cleared by FireRoutine's
        // timer, so a held button does not fire on each frame.
        OneTime = true;
        FireRoutine();
    }
}

void PlayerController::FireRoutine() {
    if (GunHolder* gun = gameObject().GetComponentInChildren<GunHolder>())
        gun->Fire(false);
    PlayerAmmo(-1.f);
    After(0.3, [this] { OneTime = false; });
}

void PlayerController::OnTriggerContact(engine::Collider& other) {
    Contact(other.gameObject());
}

// The first matching tag decides, and an object with none of these tags is ignored. Each branch
// reports its contact before it looks up related objects, so listeners hear of it even when the
// branch then stops at a missing parent or component.
void PlayerController::Contact(engine::SceneObject& t) {
    engine::Scene& s = scene();
    const auto playOnRunner = [this](const char* state) {
        if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>())
            animator->Play(state);
    };
    const auto sounds = [&s]() { return s.FindObjectOfType<SoundManger>(); };
    GameEvents& events = Events(*this);

    if (t.CompareTag(tags::Finish)) {
        events.Contact(tags::Finish);
        if (Gameplay* director = Gameplay::Instance.get())
            director->finish();
        playOnRunner("Orc Idle");
        if (Gameplay* director = s.FindObjectOfType<Gameplay>())
            director->SetEnabled(false);
        // From here on FireButton no longer sets Fire.
        Final = true;
        if (UiManager* ui = s.FindObjectOfType<UiManager>())
            ui->ShowFinale();
        if (ObjectPooler* pool = s.FindObjectOfType<ObjectPooler>()) {
            for (const auto& bullet : pool->BulletsForPlayer)
                Deactivate(bullet.get());
        }
        return;
    }
    if (t.CompareTag(tags::Cash)) {
        events.Contact(tags::Cash);
        // The touched object is a child of the cash item, so the label starts at the parent's
        // position and both are switched off.
        engine::SceneObject* item = t.parent();
        if (item == nullptr)
            return;
        updateFinancialState(item->transform().position(), 0.02f);
        t.SetActive(false);
        item->SetActive(false);
        if (SoundManger* sound = sounds())
            sound->CashSound();
        return;
    }
    if (t.CompareTag(tags::Trash)) {
        events.Contact(tags::Trash);
        playOnRunner("Zombie Attack_3");
        if (Gameplay* director = Gameplay::Instance.get())
            director->finish();
        canControll = false;
        engine::SceneObject* pile = t.parent();
        // Only the touched part goes. The pile stays active, because Attack looks in it for the
        // trap a second later.
        t.SetActive(false);
        Attack(pile);
        return;
    }
    if (t.CompareTag(tags::Ammo) || t.CompareTag(tags::Medkit)) {
        const bool ammo = t.CompareTag(tags::Ammo);
        events.Contact(ammo ? tags::Ammo : tags::Medkit);
        // The pick-up's root is two levels above the touched object, and hiding it removes the
        // whole pick-up.
        engine::SceneObject* pickUp = Ancestor(t, 2);
        if (pickUp == nullptr)
            return;
        pickUp->SetActive(false);
        // With a maximum of 10 and 7 left, half the maximum would make 12 and the cap leaves 10.
        if (ammo)
            PlayerAmmo(TotalAmmo * 0.5f);
        else
            PlayerHealth(TotalHealth * 0.5f);
        return;
    }
    if (t.CompareTag(tags::FX)) {
        events.Contact(tags::FX);
        events.Hit(combat::Enemy, tags::Player);
        // Kept so the test below can see the crossing: 0.5 to -0.5 starts the dying, a further hit
        // from -0.5 to -1.5 does not.
        const float before = Health;
        PlayerHealth(-1.f);
        // Health need not be whole (a med kit adds a quarter of the maximum), so a hit can step
        // over 0 without meeting it; and only the hit that spends it starts the dying.
        if (before > 0.f && Health <= 0.f) {
            events.Death(combat::Runner, combat::ByHealth);
            if (auto* a = s.FindObjectOfType<PlayerAnimationManager>())
                a->enableLooseAnimation();
            if (Gameplay* director = s.FindObjectOfType<Gameplay>())
                director->finish();
        }
        t.SetActive(false);
        return;
    }
    const bool goodDoor = t.CompareTag(tags::GoodDoor);
    if (goodDoor || t.CompareTag(tags::BadDoor)) {
        events.Contact(goodDoor ? tags::GoodDoor : tags::BadDoor);
        engine::Log::Info("Yeeeeep Destroy");
        // The pair goes as a whole: a good door's root is three levels up, a bad door names it.
        const ChoiseDoorController* choice = t.GetComponent<ChoiseDoorController>();
        engine::SceneObject* doors = goodDoor            ? Ancestor(t, 3)
                                     : choice != nullptr ? choice->getParent()
                                                         : nullptr;
        if (doors == nullptr)
            return;
        updateFinancialState(doors->transform().position(), goodDoor ? 0.1f : -0.1f);
        if (SoundManger* sound = sounds())
            goodDoor ? sound->CashSound() : sound->TrashSound();
        // Hiding the common root takes the other door away too, so the runner cannot use both.
        doors->SetActive(false);
        // A good door fills the gun, a bad one (for all its cost) the health.
        goodDoor ? PlayerAmmo(TotalAmmo) : PlayerHealth(TotalHealth);
        return;
    }
    if (t.CompareTag(tags::Npc)) {
        events.Contact(tags::Npc);
        engine::Log::Info("Yeeeeep Noccccc");
        NpcController* npc = t.GetComponentInParent<NpcController>();
        if (npc == nullptr)
            return;
        // Switches the pedestrian's trigger off first, so this crash is not counted again.
        npc->crached();
        updateFinancialState(npc->transform().position(), -0.1f);
        // npcCrach stops the travel through `level`, so an empty reference is looked up again
        // before it is called.
        if (!level)
            level = s.FindObjectOfType<Level>();
        if (SoundManger* sound = sounds())
            sound->TrashSound();
        npcCrach();
    }
}

}  // namespace game
