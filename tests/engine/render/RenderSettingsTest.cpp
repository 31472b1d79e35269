/*
 * Checks the fog amount against a table of distances, including fog switched off and ranges with
 * no length or reversed ends.
 */
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(RenderSettings, LinearFogBetweenStartAndEnd) {
    // Halfway is (115 - 80) / (150 - 80) = 0.5. With start and end both 100 the fog is a step: 0
    // at 99, 1 at 100.
    struct Case {
        bool on;
        float start, end, distance, expected;
    } cases[] = {
        {true, 80, 150, 10, 0},  {true, 80, 150, 80, 0},   {true, 80, 150, 115, 0.5f},
        {true, 80, 150, 150, 1}, {true, 80, 150, 900, 1},  {false, 80, 150, 900, 0},
        {true, 100, 100, 99, 0}, {true, 100, 100, 100, 1}, {true, 100, 50, 120, 1},
    };
    for (const Case& c : cases) {
        RenderSettings s;
        s.fog = c.on;
        s.fogStartDistance = c.start;
        s.fogEndDistance = c.end;
        EXPECT_FLOAT_EQ(s.FogAmount(c.distance), c.expected)
            << c.start << ".." << c.end << " at " << c.distance;
    }
}

}  // namespace
