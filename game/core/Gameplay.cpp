/*
 * Start-up copies or generates a level, puts it below this object, initialises it and stands the
 * runner a short way along the first part. Each frame then keeps a fixed order: the level carries
 * the runner along the road, the runner steers, and the camera chases the result. Speed changes
 * last a set time and then fall back to the current part's speed.
 */
#include "game/core/Gameplay.h"

#include "engine/Engine.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/Log.h"
#include "game/core/CameraController.h"
#include "game/core/ElementAnalysis.h"
#include "game/core/GameConstanst.h"
#include "game/core/Level.h"
#include "game/player/PlayerController.h"

namespace game {

engine::StaticRef<Gameplay, engine::StaticRule::NewestReplaces> Gameplay::Instance;

void Gameplay::OnCreate() {
    Instance.Claim(*this);
    character = scene().FindObjectOfType<PlayerController>();
}

void Gameplay::OnStart() {
    Init();
}

void Gameplay::OnFrame() {
    DoFrame();
}

float Gameplay::RoadWidth() const {
    const Level* l = level.get();
    return l != nullptr ? l->Width() : 0.f;
}

void Gameplay::Init() {
    engine::Log::Info("GamePlay Init");
    if (auto* fog = engine().Find<engine::RenderSettings>()) {
        fog->fogStartDistance = GameConstanst::FogStartDistanceFar;
        fog->fogEndDistance = GameConstanst::FogEndDistanceFar;
    }
    if (CameraController* cam = cameraController.get())
        cam->SetChaseEnable(true);
    // The level's travel is held until startPlay clears this; the runner's own frame and the
    // camera chase go on meanwhile.
    finished_ = true;

    Level* built = nullptr;
    // The level runs below the director; a generated one is put there before it is initialised.
    bool placed = false;
    if (levelTemplate.valid()) {
        built = scene().Instantiate(levelTemplate).GetComponent<Level>();
    } else {
        engine::Log::Info("Yepp Generate Level");
        const float difficulty = engine().random().Range(0.6f, 1.f);
        if (ElementAnalysis* generator = elementAnalysis.get()) {
            // GenerateLevel already moves the level below this object and initialises it, so the
            // step further down must not do either again.
            built = generator->GenerateLevel(difficulty, &transform());
            placed = true;
        }
    }
    level = built;
    if (built == nullptr) {
        // Nothing to run on; the director stays idle rather than fail every frame.
        engine::Log::Error("the run has neither a level template nor a level generator");
        return;
    }
    if (!placed) {
        built->transform().SetParent(&transform(), true);
        built->Init();
    }

    LevelPart* first = built->CurrentPart();
    if (first == nullptr)
        return;
    // The point is asked for as a fraction of the part's length: on a part 50 long, 5 / 50 gives
    // 0.1.
    const engine::Vector3 p = first->GetPointAtTime(GameConstanst::StartPosition / first->Length());
    if (PlayerController* runner = character.get())
        runner->MoveTo({p.x, p.y});
    earnedGem_ = 0;
    speed_ = first->speed;
}

void Gameplay::DoFrame() {
    Level* l = level.get();
    PlayerController* runner = character.get();
    if (!finished_ && l != nullptr)
        l->DoFrame(runner != nullptr ? &runner->transform() : nullptr);
    if (runner == nullptr)
        return;
    runner->DoFrame();
    if (runner->HitObstacle)
        return;
    CameraController* cam = cameraController.get();
    engine::SceneObject* follow = runner->FollowCam.get();
    if (cam != nullptr && follow != nullptr)
        cam->Chase(follow->transform());
}

float Gameplay::CurrentPartSpeed() const {
    const Level* l = level.get();
    const LevelPart* part = l != nullptr ? l->CurrentPart() : nullptr;
    return part != nullptr ? part->speed : speed_;
}

engine::TimerHandle Gameplay::TimedSpeed(float target, float totalTime) {
    speed_ = target;
    // The part is read when the time is up, so a run that has since entered another part gets that
    // part's speed.
    return After(totalTime, [this] { speed_ = CurrentPartSpeed(); });
}

void Gameplay::SpeedUp() {
    TimedSpeed(CurrentPartSpeed() * 1.7f, 5.f);
}

void Gameplay::SpeedDown() {
    const float target = CurrentPartSpeed() * 0.8f;
    // At a part speed of 10 the target is 8: a speed of 17 drops to 8, while a call at 8 returns
    // and leaves the running timer alone.
    if (speed_ <= target)
        return;
    scene().timers().Stop(speedDownRoutine);
    speedDownRoutine = TimedSpeed(target, 1.f);
}

}  // namespace game
