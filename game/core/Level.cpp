#include "game/core/Level.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/math/MathUtil.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"

namespace game {

LevelPart* Level::CurrentPart() const {
    const int count = static_cast<int>(levelParts.size());
    if (count == 0)
        return nullptr;
    // With 3 parts, an index of 3 gives part 2 and a negative one gives part 0.
    const int i = iPath < 0 ? 0 : (iPath > count - 1 ? count - 1 : iPath);
    return levelParts[static_cast<size_t>(i)].get();
}

float Level::TravelTime() const {
    const LevelPart* part = CurrentPart();
    const float partLength = part != nullptr ? part->Length() : 0.0f;
    return partLength > 0.0f ? travelDistance / partLength : 0.0f;
}

void Level::GatherBelow() {
    const uint64_t version = scene().treeVersion();
    if (belowVersion_ != 0 && belowVersion_ == version)
        return;
    partsBelow_.clear();
    sceneryBelow_.clear();
    // With inactive objects, in the order GetComponentsInChildren(true) gives each list.
    gameObject().VisitInChildren<engine::Component>(true, [this](engine::Component* c) {
        if (auto* part = engine::detail::CastTo<LevelPart>(c))
            partsBelow_.push_back(part);
        if (auto* env = engine::detail::CastTo<EnvironmentPart>(c))
            sceneryBelow_.push_back(env);
        return true;
    });
    belowVersion_ = version;
}

void Level::CollectParts() {
    GatherBelow();
    levelParts.clear();
    // An active-only walk meets exactly the parts on objects active in the hierarchy.
    for (LevelPart* part : partsBelow_) {
        if (part->gameObject().activeInHierarchy())
            levelParts.emplace_back(part);
    }
}

bool Level::MoveBelow(engine::Transform* parent) {
    engine::Scene& s = scene();
    const bool kept = belowVersion_ != 0 && belowVersion_ == s.treeVersion();
    const bool moved = transform().SetParent(parent, true);
    // The move is one change to the scene's tree; if the activation hooks it runs change
    // anything more, the lists are gathered again.
    if (kept && s.treeVersion() == belowVersion_ + 1)
        belowVersion_ = s.treeVersion();
    return moved;
}

void Level::Init() {
    totalPartTravelDistance = 0.0f;
    length = 0.0f;
    CollectParts();
    for (const engine::Ref<LevelPart>& ref : levelParts) {
        if (LevelPart* part = ref.get()) {
            part->Init();
            length += part->Length();
        }
    }
    iPath = 0;
    RefreshEnvironment();
    for (size_t i = 0; i < levelParts.size(); ++i) {
        LevelPart* part = levelParts[i].get();
        if (part == nullptr)
            continue;
        // Showing scenery that is all shown changes nothing, and the kept list tells that
        // without a walk over the part's whole tree.
        if (i < 2 && SceneryShownBelow(*part))
            continue;
        part->SetActiveEnvironment(i < 2);
    }
}

bool Level::SceneryShownBelow(const LevelPart& part) {
    GatherBelow();
    // The list holds the scenery of every part, shown or not, and leaves out what is destroyed
    // as the walk does.
    for (const EnvironmentPart* scenery : sceneryBelow_) {
        const engine::SceneObject& object = scenery->gameObject();
        if (!object.activeSelf() && object.transform().IsChildOf(part.transform()))
            return false;
    }
    return true;
}

void Level::DoFrame(engine::Transform* runner) {
    LevelPart* part = CurrentPart();
    if (part == nullptr)
        return;
    travelDistance += engine().clock().smoothDeltaTime() * speed;
    const float partLength = part->Length();
    if (travelDistance > partLength) {
        // The overshoot is dropped: the next part starts at 0.
        totalPartTravelDistance += partLength;
        travelDistance = 0.0f;
        part->Exit();
        // The index may run past the last part, so it must go through CurrentPart before it is
        // used on the list.
        ++iPath;
        if (LevelPart* now = CurrentPart()) {
            now->Enter();
            now->SetActiveEnvironment(true);
            // Entering part 3 shows the scenery of 3 and 4 and hides that of 2.
            if (LevelPart* next = now->Next.get())
                next->SetActiveEnvironment(true);
            if (LevelPart* back = now->Backward.get())
                back->SetActiveEnvironment(false);
        }
        const int count = static_cast<int>(levelParts.size());
        // With 5 parts the fog change starts on entering index 3. With one or two parts it does
        // not start, because the index is already at least 1 here.
        if (iPath < count && iPath == count - 2)
            StartFogChange();
        // The runner is not moved in the frame of a change; the next frame places it on the new
        // part.
        return;
    }
    if (runner == nullptr)
        return;
    const float f = partLength > 0.0f ? travelDistance / partLength : 0.0f;
    runner->SetRotation(part->GetDirectionAtTime(f));
    runner->SetPosition(part->GetPointAtTime(f));
}

void Level::StartFogChange() {
    // Eases from whatever the fog is at each step toward the near pair; it belongs to no
    // level object, so nothing stops it once it has begun.
    engine::Engine* eng = &engine();
    // The step captures the engine rather than this level, since the tween can outlive the level.
    // Fog settings are looked up at each step for the same reason.
    eng->tweens().Run(0.0f, 1.0f, 4.0f, [eng](float v) {
        auto* fog = eng->Find<engine::RenderSettings>();
        if (fog == nullptr)
            return;
        fog->fogStartDistance =
            engine::Lerp(fog->fogStartDistance, GameConstanst::FogStartDistanceNear, v);
        fog->fogEndDistance =
            engine::Lerp(fog->fogEndDistance, GameConstanst::FogEndDistanceNear, v);
    });
}

void Level::ValidateLevelPart() {
    CollectParts();
    const size_t count = levelParts.size();
    for (size_t i = 0; i < count; ++i) {
        LevelPart* part = levelParts[i].get();
        if (part == nullptr)
            continue;
        if (i + 1 < count)
            part->Next = levelParts[i + 1];
        // The first part keeps its own placement, and the whole chain hangs from it.
        if (i > 0) {
            LevelPart* previous = levelParts[i - 1].get();
            part->Backward = previous;
            if (previous != nullptr) {
                part->transform().SetRotation(engine::Quaternion::LookRotation(
                    previous->OutDirection(), engine::Vector3::Up()));
                // Going front to back matters: the previous part must already be in place, because
                // its end point and direction decide where this one goes.
                part->transform().SetPosition(previous->EndPoint());
            }
        }
    }
    RefreshEnvironment();
}

void Level::RefreshEnvironment() {
    GatherBelow();
    // A copy, as the walk's list was: showing a theme runs activation hooks, which may change
    // the tree and have the kept lists gathered again.
    const std::vector<EnvironmentPart*> parts = sceneryBelow_;
    environmentParts.clear();
    for (EnvironmentPart* part : parts) {
        environmentParts.emplace_back(part);
        part->ActiveTheme(theme);
    }
}

void Level::RandomTheme() {
    // The upper bound is left out of the draw, so 5 - 1 = 4 gives themes 0 to 3.
    theme = static_cast<EnvironmentTheme>(engine().random().Range(0, kEnvironmentThemeCount - 1));
}

void Level::ThrowBack(float distance) {
    // A NaN would pass the check below zero and stay in the distance for good.
    if (!std::isfinite(distance))
        return;
    travelDistance -= distance;
    // Thrown back 5 from 3, the runner stands at 0 and does not return to the previous part.
    if (travelDistance < 0.0f)
        travelDistance = 0.0f;
}

void Level::updateSpeedValue(float newSpeedValue) {
    if (std::isfinite(newSpeedValue))
        speed = newSpeedValue;
}

void Level::OnValidate(bool gameRunning) {
    if (isActiveAndEnabled() && !gameRunning)
        ValidateLevelPart();
}

}  // namespace game
