#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/math/Vector3.h"
#include "game/combat/CombatFixture.h"
#include "game/road/GroupPath.h"
#include "game/road/LinearPath.h"
#include "game/road/RoadSectionBuilder.h"

namespace {

using engine::Vector3;

// The runner's bullets fly only along a few fixed headings, so every straight of every shipped
// layout must hold one of them exactly: the runner is stood on each straight every 2 units, as
// the level stands it there, fires, and the bullet must cover one frame's flight along the
// straight. The first and last unit of a straight blend into the corner beside it.
TEST(Layouts, ABulletFiredAnywhereOnAnyStraightFliesAlongIt) {
    std::vector<std::string> errors;
    const auto layouts =
        content::LoadLevelLayouts(content::DefaultLevelsDir(), content::kLevelCount, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(layouts.size(), static_cast<size_t>(content::kLevelCount));
    for (size_t level = 0; level < layouts.size(); ++level) {
        gametest::CombatFixture f;
        RoadCreator::GroupPath& road = RoadCreator::BuildRoadSection(f.scene(), layouts[level]);
        road.Init();
        const float perPoint = road.Length() / static_cast<float>(road.EvenlyPoints().size() - 1);
        engine::Transform& runner = f.runner().transform();
        size_t first = 0;
        int straights = 0;
        for (const auto& path : road.Paths()) {
            const size_t count = path->EvenlyPoints().size();
            const auto* line = dynamic_cast<const RoadCreator::LinearPath*>(path.get());
            const size_t begin = first;
            first += count;
            if (line == nullptr)
                continue;
            ++straights;
            const Vector3 along = engine::Normalize(line->points[1] - line->points[0]);
            const float from = static_cast<float>(begin) * perPoint + 1.f;
            const float to = static_cast<float>(begin + count - 1) * perPoint - 1.f;
            for (float d = from; d <= to; d += 2.f) {
                SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(d));
                const float t = d / road.Length();
                runner.SetRotation(road.GetDirectionAtTime(t));
                runner.SetPosition(road.GetPointAtTime(t));
                f.gun->Fire(false);
                engine::SceneObject& bullet = *f.pool->BulletsForPlayer[0];
                const Vector3 start = bullet.transform().position();
                f.Frame();
                const Vector3 flown = bullet.transform().position() - start;
                // One frame at 30 units a second, level along the straight's heading.
                ASSERT_NEAR(engine::Dot(flown, engine::Normalize({along.x, 0.f, along.z})), 0.5f,
                            1e-3f);
                ASSERT_NEAR(flown.y, 0.f, 1e-4f);
                bullet.SetActive(false);
            }
        }
        EXPECT_GE(straights, 2) << level;
    }
}

}  // namespace
