/*
 * Runs the village's per-frame controls: walking the figure, trailing it with the view, fading the
 * curtain, and sending off or dropping gifts. The components do not call one another; they work on
 * scene objects held in refs, which are checked before use because they may be empty. The view
 * reads the placement of its target, while the walker and the gift picker share one test that
 * ignores presses landing on the interface.
 */
#include "content/VillageControls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/village/GiftHandler.h"
#include "game/village/SnowFX.h"

namespace content {

namespace {

using engine::Vector3;

constexpr float kRadToDeg = 57.29578f;

float Clamp1(float v) {
    return std::clamp(v, -1.f, 1.f);
}

// An engine with no UI system counts as the pointer being off the interface.
bool PointerOverUi(const engine::Engine& engine) {
    const auto* ui = engine.Find<engine::UiSystem>();
    return ui != nullptr && ui->IsPointerOverUi();
}

// The yaw, in degrees, of a figure facing `forward`.
float Yaw(Vector3 forward) {
    // With x as the first argument, yaw 0 faces +z and yaw 90 faces +x.
    return std::atan2(forward.x, forward.z) * kRadToDeg;
}

}  // namespace

bool VillageWalker::Blocked(Vector3 position) const {
    const auto* physics = engine().Find<engine::PhysicsWorld>();
    if (physics == nullptr)
        return false;
    // The sphere spans heights 0.57 to 1.33 above the position, so the ground underfoot does not
    // count as a wall.
    physics->OverlapSphere(position + Vector3{0, kBodyHeight, 0}, kBodyRadius, touching_);
    for (const engine::Collider* c : touching_) {
        // Its own body, and loose things it can shove, do not stop it.
        if (c->transform().IsChildOf(transform()) || c->attachedRigidbody() != nullptr)
            continue;
        return true;
    }
    return false;
}

void VillageWalker::OnFrame() {
    const engine::Input& input = engine().input();
    float turn = input.GetAxis("Horizontal");
    float walk = input.GetAxis("Vertical");
    const bool byKeys = turn != 0.f || walk != 0.f;
    // Only the press is tested against the interface; a drag begun outside it lasts until release,
    // even if the pointer then crosses a button.
    if (input.GetMouseButtonDown() && !PointerOverUi(engine())) {
        dragging_ = true;
        dragFrom_ = input.mousePosition();
    } else if (!input.GetMouseButton()) {
        dragging_ = false;
    }
    bool byDrag = false;
    if (dragging_) {
        const engine::Vector2 d = input.mousePosition() - dragFrom_;
        // Past the dead zone the whole offset counts, not just the excess: 65 pixels to the right
        // adds half a turn, and 130 a full one.
        if (std::sqrt(d.x * d.x + d.y * d.y) > kDragDeadZone) {
            turn += d.x / kDragFull;
            walk += d.y / kDragFull;
            byDrag = true;
        }
    }
    turn = Clamp1(turn);
    walk = Clamp1(walk);
    if (engine::AudioSource* steps = dragSteps.get()) {
        // Any key input silences this source, so steps are not heard twice. Turning on the spot
        // makes no sound.
        const bool want = byDrag && !byKeys && walk != 0.f;
        if (want && !steps->isPlaying())
            steps->Play();
        else if (!want && steps->isPlaying())
            steps->Stop();
    }
    // Set before the early return below, so a figure that stops gets 0 instead of keeping its last
    // pace. Turning counts at half strength.
    if (engine::Animator* a = animator.get())
        a->SetFloat("Speed", std::max(std::fabs(walk), std::fabs(turn) * 0.5f));
    if (turn == 0.f && walk == 0.f)
        return;

    const float dt = engine().clock().deltaTime();
    const float yaw = Yaw(transform().forward()) + turn * kTurnSpeed * dt;
    const engine::Quaternion facing = engine::Quaternion::Euler(0.f, yaw, 0.f);
    const Vector3 ahead = facing * Vector3::Forward();
    const Vector3 from = transform().position();
    const Vector3 step = ahead * (walk * (walk > 0.f ? kSpeed : kBackSpeed) * dt);
    // If all three tries are blocked, this stays at the old position and the figure only turns.
    Vector3 to = from;
    // The whole step, else the part of it along one axis: sliding along a wall met at an
    // angle instead of sticking to it.
    for (const Vector3 tried : {step, Vector3{step.x, 0, 0}, Vector3{0, 0, step.z}}) {
        if (!Blocked(from + tried)) {
            to = from + tried;
            break;
        }
    }
    transform().SetPositionAndRotation(to, facing);
}

// Needs a target, which the callers check. It also stores the chosen swing in swing_, so Aim must
// run after it.
Vector3 FollowView::Wanted() {
    const engine::SceneObject* t = target.get();
    const engine::Transform& figure = t->transform();
    const Vector3 head = figure.position() + Vector3{0, lookHeight, 0};
    const auto* physics = engine().Find<engine::PhysicsWorld>();
    const auto offset = [&](float swing) {
        const Vector3 behind = engine::Quaternion::Euler(0, swing, 0) * figure.forward();
        return behind * -distance + Vector3{0, height - lookHeight, 0};
    };
    // How far along `back` the view can go before a wall, as a fraction.
    const auto clear = [&](Vector3 back) {
        // Any hit gives less than 1, as the view stops 0.4 short of it: a hit at 3 along a length
        // of 6 gives 2.6 / 6, about 0.43.
        const float length = engine::Length(back);
        engine::RaycastHit hit;
        if (physics == nullptr || !physics->Raycast(head, back / length, hit, length, false, t))
            return 1.f;
        return (hit.distance - 0.4f) / length;
    };
    // The last swing first, so the view does not flick from side to side.
    const float side = swing_ < 0.f ? -1.f : 1.f;
    // Small swings come first. With swing_ at -50 the order is 0, -25, 25, -50, 50 and so on; zero
    // has no sides and is tried once.
    for (float swing : {0.f, 25.f, 50.f, 75.f, 100.f, 125.f}) {
        for (float sign : {side, -side}) {
            const Vector3 back = offset(swing * sign);
            if (clear(back) >= 1.f) {
                swing_ = swing * sign;
                return head + back;
            }
            if (swing == 0.f)
                break;
        }
    }
    swing_ = 0.f;
    const Vector3 back = offset(0.f);
    // Just short of the wall, and no nearer than over the figure's shoulder.
    return head + back * std::max(0.25f, clear(back));
}

void FollowView::Aim() {
    const engine::SceneObject* t = target.get();
    if (t == nullptr)
        return;
    // Swung round to the side, the view looks at the figure rather than past it.
    const float ahead = lookAhead * std::max(0.f, std::cos(swing_ / kRadToDeg));
    // With lookAhead at 3, a swing of 50 degrees leaves about 1.9 of it, and 100 or more leaves
    // none.
    transform().LookAt(t->transform().position() + t->transform().forward() * ahead +
                       Vector3{0, lookHeight, 0});
}

void FollowView::OnStart() {
    if (target.get() == nullptr)
        return;
    // Placed at once, so the scene does not open with the view gliding in.
    transform().SetPosition(Wanted());
    Aim();
}

void FollowView::OnFrame() {
    if (target.get() == nullptr)
        return;
    // The exponential makes the catch-up independent of frame rate: at sharpness 5, 0.1 seconds
    // closes about 39 percent of the gap, whether in one frame or several.
    const float k = 1.f - std::exp(-sharpness * engine().clock().deltaTime());
    transform().SetPosition(engine::Lerp(transform().position(), Wanted(), k));
    Aim();
}

void FadeCurtain::OnFrame() {
    engine::Image* image = curtain.get();
    // Looked up by name, so the animated child must keep the name in kLevelPart; without it the
    // curtain stays as it was.
    const engine::Transform* level = transform().Find(kLevelPart);
    if (image == nullptr || level == nullptr)
        return;
    const float opacity = std::clamp(level->localPosition().x, 0.f, 1.f);
    image->color.a = opacity;
    // A clear curtain is not drawn at all.
    image->gameObject().SetActive(opacity > 0.002f);
}

void SnowGiftPicker::OnFrame() {
    const engine::Input& input = engine().input();
    engine::Camera* view = camera.get();
    const auto* physics = engine().Find<engine::PhysicsWorld>();
    if (!input.GetMouseButtonDown() || view == nullptr || physics == nullptr ||
        PointerOverUi(engine()))
        return;
    const engine::Ray ray = view->ScreenPointToRay(input.mousePosition());
    engine::RaycastHit hit;
    if (!physics->Raycast(ray.origin, ray.direction, hit, 120.f, true, player.get()))
        return;
    // The search goes up the parents, so a collider on a gift's child part still finds it. One
    // whose Move is already set is left alone, with no second Gift call or sound.
    auto* fx = hit.collider->gameObject().GetComponentInParent<RurevurazEdozodaved::SnowFX>();
    if (fx == nullptr || fx->Move)
        return;
    fx->Gift();
    if (auto* sound = GetComponent<engine::AudioSource>())
        sound->PlayOneShot(GameSounds().Get("pickup"));
}

void GiftControls::OnFrame() {
    RurevurazEdozodaved::GiftHandler* gifts = stack.get();
    if (gifts == nullptr)
        return;
    // The key is handled before the counter, so a change GiftMinus makes to GiftPoints shows in
    // the same frame.
    if (engine().input().GetKeyDown(engine::Key::G))
        gifts->GiftMinus();
    engine::Text* label = counter.get();
    // The text is rebuilt only when the count changes. shown_ starts at -1, so a count of 0 is
    // still written on the first frame.
    if (label != nullptr && gifts->GiftPoints != shown_) {
        shown_ = gifts->GiftPoints;
        label->SetText("GIFTS " + std::to_string(shown_));
    }
}

}  // namespace content
