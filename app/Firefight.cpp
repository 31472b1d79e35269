#include "app/Firefight.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "content/Enemies.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/combat/ObjectPooler.h"

namespace app {

namespace {

using engine::Vector3;

// The top of an enemy's head above its feet, standing.
constexpr float kFigureHeight = 2.2f;
// Of its fall, the part where a struck thug still stands in the picture.
constexpr float kStillStanding = 0.3f;
// Seconds after a hit before its sparks have flown apart.
constexpr float kSparksApart = 0.05f;

struct Frame {
    const engine::Camera& camera;
    engine::Rect box;

    // In front of the camera and inside its viewport.
    bool Shows(Vector3 world, Vector3* screen = nullptr) const {
        const Vector3 p = camera.WorldToScreenPoint(world);
        if (screen != nullptr)
            *screen = p;
        return p.z > camera.nearClipPlane() && std::isfinite(p.x) && std::isfinite(p.y) &&
               p.x >= box.x && p.x <= box.x + box.width && p.y >= box.y &&
               p.y <= box.y + box.height;
    }
};

int InFlight(const Frame& frame, const std::vector<engine::Ref<engine::SceneObject>>& list) {
    int n = 0;
    for (const engine::Ref<engine::SceneObject>& ref : list) {
        const engine::SceneObject* o = ref.get();
        n += o != nullptr && o->activeInHierarchy() && frame.Shows(o->transform().position());
    }
    return n;
}

}  // namespace

int FirefightView::kinds() const {
    return (enemies > 0) + (enemyShots > 0) + (bullets > 0) + (flashes > 0) + (impacts > 0);
}

FirefightView LookAtFirefight(engine::Engine& engine) {
    FirefightView view;
    engine::Scene& scene = engine.scene();
    const engine::Camera* camera = engine::Camera::main(scene);
    if (camera == nullptr)
        return view;
    const Frame frame{*camera, camera->pixelRect()};
    // Drawn height against a 1280-pixel screen, whatever the window's size.
    const float toScreen = 1280.f / std::max(frame.box.height, 1.f);
    // By their figures rather than their TrapObjects, which go the moment a bullet kills:
    // the thug struck down, sparks flying, is the heart of the picture.
    const auto& enemy = content::EnemyController();
    for (const engine::Animator* figure : scene.FindObjectsOfType<engine::Animator>()) {
        if (figure->controller() != enemy ||
            (figure->IsInState("Dying") && figure->GetNormalizedTime() > kStillStanding))
            continue;
        const Vector3 feet = figure->transform().position();
        Vector3 low, high;
        if (frame.Shows(feet, &low) && frame.Shows(feet + Vector3{0, kFigureHeight, 0}, &high) &&
            std::abs(high.y - low.y) * toScreen >= FirefightView::kClearHeight)
            ++view.enemies;
    }
    if (const game::ObjectPooler* pool = game::ObjectPooler::SharedInstance.get()) {
        view.enemyShots = InFlight(frame, pool->pooledObjects);
        view.bullets = InFlight(frame, pool->BulletsForPlayer);
    }
    for (const engine::ParticleEmitter* emitter :
         scene.FindObjectsOfType<engine::ParticleEmitter>()) {
        const std::string_view name = emitter->gameObject().name();
        const bool flash = name == "MuzzleFlash";
        const engine::ParticleBuffer* sparks = emitter->particles();
        if ((!flash && name != "Impact") || sparks == nullptr || sparks->count == 0 ||
            !frame.Shows(emitter->transform().position()))
            continue;
        // Sparks just born sit in one blot; a few frames on they fly apart and read as a hit.
        if (!flash && *std::max_element(sparks->age.begin(), sparks->age.begin() + sparks->count) <
                          kSparksApart)
            continue;
        ++(flash ? view.flashes : view.impacts);
    }
    return view;
}

FirefightWatch::Verdict FirefightWatch::Look(const FirefightView& view) {
    // No enemy in view, no firefight in the picture, however much flies about.
    if (done_ || view.enemies == 0)
        return Verdict::Wait;
    if (frames_ == 0 && view.enemyShots + view.bullets == 0)
        return Verdict::Wait;
    if (++frames_ > kFightFrames) {
        done_ = true;
        return Verdict::Wait;
    }
    if (view.kinds() <= best_)
        return Verdict::Wait;
    best_ = view.kinds();
    done_ = best_ == 5;
    return done_ ? Verdict::Done : Verdict::Better;
}

}  // namespace app
