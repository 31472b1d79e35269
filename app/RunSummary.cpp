/*
 * Reports the state of a run as one flat JSON object. Observe has to be called while the run goes
 * on, because it keeps the largest sideways offset, which Json could not work out afterwards. Json
 * reads the rest at the moment of the call from the engine, the game's global instances and the
 * GameTrace, with Progress supplying the middle part. A source that is absent leaves its fields at
 * their defaults, so the set of keys stays the same.
 */
#include "app/RunSummary.h"

#include <cmath>
#include <cstdio>

#include "app/GameTrace.h"
#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/ElementAnalysis.h"
#include "game/core/Gameplay.h"
#include "game/core/Level.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerFinancialStateManager.h"
#include "game/ui/SaveKeys.h"

namespace app {

// Nine significant digits bring a float back exactly; a double with more is rounded, so
// 1234.56789012 prints as 1234.56789.
std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

namespace {

// The object measured is the runner's head, and it is null when there is no runner or no head.
engine::SceneObject* RunnerBody() {
    game::PlayerController* runner = game::PlayerController::instance.get();
    return runner != nullptr ? runner->head.get() : nullptr;
}

// The game's side of the summary: where the player is, the saved counters and balance, and the
// runner's state.
std::string Progress(engine::Engine& engine, const GameTrace& trace) {
    // Without a store the saved figures are reported as 0.
    const engine::KeyValueStore* store = engine.store();
    const float coins = store != nullptr ? game::save::ReadCoins(*store) : 0.f;
    const int levelNumber =
        store != nullptr ? game::save::ReadInt(*store, game::save::LevelNumber) : 0;
    const int currentLevel =
        store != nullptr ? game::save::ReadInt(*store, game::save::CurrentLevel) : 0;
    float health = 0.f, ammo = 0.f, ladder = 0.f;
    if (const game::PlayerController* runner = game::PlayerController::instance.get()) {
        health = runner->Health;
        ammo = runner->Ammo;
        // This is the amount held by the runner's own financial state, apart from `coins`, which
        // is read from the store.
        if (const auto* money = runner->playerFinancialState.get())
            ladder = money->currentCollectedCoin;
    }
    // A fragment, not an object: it starts with a comma and has no braces, so it must be inserted
    // after another field. The screen name is the one text value and gets its quotes from
    // JsonString.
    return ",\"screen\":" + JsonString(trace.screen()) +
           ",\"wins\":" + std::to_string(trace.wins()) +
           ",\"losses\":" + std::to_string(trace.losses()) + ",\"coins\":" + Num(coins) +
           ",\"levelNumber\":" + std::to_string(levelNumber) +
           ",\"currentLevel\":" + std::to_string(currentLevel) + ",\"health\":" + Num(health) +
           ",\"ammo\":" + Num(ammo) + ",\"ladder\":" + Num(ladder);
}

}  // namespace

void RunSummary::Observe(engine::Engine&) {
    if (engine::SceneObject* body = RunnerBody()) {
        // Either side counts alike: offsets of -2.5 and then 1 leave 2.5. The x is the local one,
        // while Json prints position() for the same body. Frames without a runner change nothing.
        maxOffset_ = std::max(maxOffset_, std::fabs(body->transform().localPosition().x));
    }
}

std::string RunSummary::Json(engine::Engine& engine, int64_t frames, uint64_t seed,
                             const GameTrace& trace) const {
    // Stays -1 when there is no generator to ask, which keeps that case apart from layout 0.
    int layout = -1;
    float levelLength = 0.f;
    float distance = 0.f;
    engine::Vector3 position;
    // The generator and the level are tested separately, since either can be missing while the
    // director exists.
    if (game::Gameplay* director = game::Gameplay::Instance.get()) {
        if (game::ElementAnalysis* generator = director->elementAnalysis.get()) {
            layout = generator->builtLayout;
        }
        if (game::Level* level = director->GetLevel()) {
            levelLength = level->Length();
            distance = level->GlobalTravelDistance();
        }
    }
    if (engine::SceneObject* body = RunnerBody())
        position = body->transform().position();
    // The order of the pieces matters: Progress brings its own leading comma, so it follows a
    // finished value and the next piece starts with a comma again.
    return "{\"frames\":" + std::to_string(frames) + ",\"seconds\":" + Num(engine.clock().time()) +
           ",\"scene\":" + std::to_string(engine.scenes().activeIndex()) +
           ",\"seed\":" + std::to_string(seed) + ",\"layout\":" + std::to_string(layout) +
           ",\"levelLength\":" + Num(levelLength) + ",\"distance\":" + Num(distance) +
           ",\"position\":[" + Num(position.x) + "," + Num(position.y) + "," + Num(position.z) +
           "],\"maxOffset\":" + Num(maxOffset_) + Progress(engine, trace) +
           ",\"objects\":" + std::to_string(engine.scene().objectCount()) + "}";
}

}  // namespace app
