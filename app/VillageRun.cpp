/*
 * Plays the village without a person at the keys and reports on it. The bot is asked for input
 * once a frame: it first moves its stage on from the scene now active, then finds the door for
 * that stage and sets the two axes toward it. It never changes scene itself; walking to a door is
 * its only means, and it learns of the change from the scene index. The summary and the pictures
 * only read the same engine's state.
 */
#include "app/VillageRun.h"

#include <algorithm>
#include <cmath>

#include "app/RunSummary.h"
#include "app/WindowLoop.h"
#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Tags.h"
#include "game/village/Door_SceneChange_Christmas.h"
#include "game/village/GameManager_Christmas.h"

namespace app {

namespace {

using RurevurazEdozodaved::ChristmasHouseTypesEnum;
using RurevurazEdozodaved::Door_SceneChange_Christmas;
using RurevurazEdozodaved::GameManager_Christmas;

constexpr float kRadToDeg = 57.29578f;

// atan2 gives -180 to 180, and anything below zero is lifted by a full turn: facing along -x comes
// out as 270, not -90.
float Heading(engine::Vector3 forward) {
    const float degrees = std::atan2(forward.x, forward.z) * kRadToDeg;
    return degrees < 0.f ? degrees + 360.f : degrees;
}

// The door of the scene now that leads to `level` (for house doors, into `house`).
Door_SceneChange_Christmas* FindDoor(engine::Engine& engine, int level,
                                     ChristmasHouseTypesEnum house) {
    for (Door_SceneChange_Christmas* d :
         engine.scene().FindObjectsOfType<Door_SceneChange_Christmas>()) {
        if (d->level_id == level &&
            (level != GameManager_Christmas::kInterior || d->HouseType == house))
            return d;
    }
    return nullptr;
}

}  // namespace

VillageBot::VillageBot(engine::Engine& engine)
    : engine_(engine),
      horizontal_(engine.input().RegisterAxis("Horizontal")),
      vertical_(engine.input().RegisterAxis("Vertical")) {}

// Axes are set only while the goal is out of reach. With no player, or on arrival, the frame is
// left as it came.
bool VillageBot::Steer(engine::InputFrame& frame, engine::Vector3 goal, float reach) {
    const engine::SceneObject* player = engine_.scene().FindWithTag(game::tags::Player);
    if (player == nullptr)
        return false;
    const engine::Transform& t = player->transform();
    engine::Vector3 to = goal - t.position();
    // Height is dropped, so a goal above or below the player's feet can still be reached.
    to.y = 0.f;
    if (engine::Length(to) < reach)
        return true;
    float error = Heading(to) - Heading(t.forward());
    // Takes the short way round: from heading 10 to 350 the plain difference is 340, which becomes
    // -20. That turns at -20 / 25 = -0.8 and, being under 30 degrees, walks at the same time.
    error = std::remainder(error, 360.f);
    frame.SetAxis(horizontal_, std::clamp(error / 25.f, -1.f, 1.f));
    frame.SetAxis(vertical_, std::fabs(error) < 30.f ? 1.f : 0.f);
    return false;
}

void VillageBot::Sample(engine::InputFrame& frame) {
    const int scene = engine_.scenes().activeIndex();
    // Stages move only forward. Being in the village counts as the end only after the interior was
    // seen, so the start in the village does not finish the run.
    if (stage_ == Stage::Inside && scene == GameManager_Christmas::kVillage)
        stage_ = Stage::Done;
    if (stage_ == Stage::ToHouse && scene == GameManager_Christmas::kInterior)
        stage_ = Stage::Inside;
    if (scene != scene_) {
        scene_ = scene;
        sceneFrames_ = 0;
    }
    constexpr int kLookRound = 50;
    // The order matters: while a load is pending the || stops before the increment, so those
    // frames do not count. The first 49 counted calls return here and the 50th goes on.
    if (stage_ == Stage::Done || engine_.scenes().loadPending() || ++sceneFrames_ < kLookRound)
        return;
    const bool inside = stage_ == Stage::Inside;
    Door_SceneChange_Christmas* door =
        inside
            ? FindDoor(engine_, GameManager_Christmas::kVillage, ChristmasHouseTypesEnum::HouseA)
            : FindDoor(engine_, GameManager_Christmas::kInterior, ChristmasHouseTypesEnum::HouseC);
    // No door yet, or its fade is under way: keys off.
    if (door == nullptr || !door->canFade)
        return;
    const engine::Transform& d = door->transform();
    // The door is approached from 3 units out along its forward, so the last leg runs straight at
    // it. The call that arrives sets no axis; the next one starts for the door.
    if (!inside && leg_ == 0) {
        if (Steer(frame, d.position() + d.forward() * 3.f, 0.3f))
            leg_ = 1;
        return;
    }
    // The result is not needed: the change of scene, seen at the top of a later call, is what ends
    // this leg.
    Steer(frame, d.position(), 0.05f);
}

std::string VillageSummaryJson(engine::Engine& engine, int64_t frames, uint64_t seed) {
    // Either may be absent: without a manager the house is -1 and the last level 0, and without a
    // player the heading is 0.
    const auto* manager = engine.scene().FindObjectOfType<GameManager_Christmas>();
    const engine::SceneObject* player = engine.scene().FindWithTag(game::tags::Player);
    const engine::Vector3 at =
        player != nullptr ? player->transform().position() : engine::Vector3{};
    const float heading = player != nullptr ? Heading(player->transform().forward()) : 0.f;
    return "{\"frames\":" + std::to_string(frames) + ",\"seconds\":" + Num(engine.clock().time()) +
           ",\"mode\":\"village\",\"scene\":" + std::to_string(engine.scenes().activeIndex()) +
           ",\"seed\":" + std::to_string(seed) + ",\"house\":" +
           std::to_string(manager != nullptr ? static_cast<int>(manager->HouseTypeTarget) : -1) +
           ",\"lastLevel\":" + std::to_string(manager != nullptr ? manager->lastLevel : 0) +
           ",\"position\":[" + Num(at.x) + "," + Num(at.y) + "," + Num(at.z) +
           "],\"heading\":" + Num(heading) + "}";
}

bool VillageShots::operator()(int width, int height) {
    const int scene = engine_.scenes().activeIndex();
    if (scene != seenScene_) {
        seenScene_ = scene;
        // The curtain opens over half a second; a little more and the view has settled.
        wait_ = 40;
    }
    // The range test must come first, since it guards the index into `taken_`. The wait runs down
    // only in a scene still to be pictured: from 40, the 39 calls after which it is above zero
    // pass, and the 40th takes the picture.
    if (scene < 1 || scene > 2 || taken_[scene] || --wait_ > 0)
        return true;
    // Marked before the save, so each scene gets one attempt; a failed save returns false to the
    // caller.
    taken_[scene] = true;
    return SaveShot(dir_, scene == 1 ? "village" : "interior", width, height);
}

}  // namespace app
