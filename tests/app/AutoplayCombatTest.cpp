#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "content/Scenes.h"
#include "engine/scene/Scene.h"
#include "game/GameEvents.h"
#include "game/combat/ObjectPooler.h"
#include "support/RunFixture.h"

namespace {

// At each win: the scene's live objects, and whether the pool still holds every entry it was
// filled with.
struct LevelEnds final : game::GameEvents {
    explicit LevelEnds(engine::Engine& e) : engine(e) {}
    void Screen(std::string_view name) override {
        if (name == "run") {
            atStart = engine.scene().objectCount();
        } else if (name == "won") {
            objects.push_back(engine.scene().objectCount());
            grown.push_back(static_cast<int>(objects.back()) - static_cast<int>(atStart));
            const game::ObjectPooler* pool = game::ObjectPooler::SharedInstance.get();
            if (pool == nullptr || pool->amountToPool <= 0) {
                poolsWhole.push_back(false);
                return;
            }
            bool whole = true;
            for (const auto* list :
                 {&pool->pooledObjects, &pool->BulletsForPlayer, &pool->FinalBullets}) {
                whole = whole && list->size() == static_cast<size_t>(pool->amountToPool);
                for (const auto& entry : *list)
                    whole = whole && entry.get() != nullptr && !entry->destroyed();
            }
            poolsWhole.push_back(whole);
        }
    }
    void Shot(std::string_view) override { ++shots; }

    engine::Engine& engine;
    size_t atStart = 0;
    std::vector<size_t> objects;
    std::vector<int> grown;
    std::vector<bool> poolsWhole;
    int shots = 0;
};

// Five levels of the bot's play, firefights and all: whatever the shots, flashes, shells and
// impacts of a level, they are gone again by its end, so the scene holds about what it was
// built with, and the pools end each level as full as they were filled.
TEST(AutoplayCombat, FiveLevelsLeaveTheObjectCountBoundedAndThePoolsWhole) {
    std::vector<std::string> errors;
    testsupport::RunFixture f(
        content::LoadLevelLayouts(content::DefaultLevelsDir(), content::kLevelCount, errors), 7);
    ASSERT_TRUE(errors.empty());
    app::AutoplayBot bot(f.engine());
    f.engine().input().SetSource(&bot);
    LevelEnds ends(f.engine());
    f.engine().Provide<game::GameEvents>(&ends);
    f.Load();
    for (int frame = 0; frame < 60 * 60 * 5 && ends.objects.size() < 5; ++frame)
        f.Frame();
    ASSERT_EQ(ends.objects.size(), 5u);
    EXPECT_GT(ends.shots, 50);
    for (size_t level = 0; level < 5; ++level) {
        SCOPED_TRACE(level);
        // A few of the final fight's effects at most over what the level was built with (the
        // first five layouts hold 1000 to 2000 objects as the content stands), and a ceiling
        // no level comes near.
        EXPECT_LT(ends.grown[level], 50) << ends.objects[level];
        EXPECT_LT(ends.objects[level], 5000u);
        EXPECT_TRUE(ends.poolsWhole[level]);
    }
}

}  // namespace
