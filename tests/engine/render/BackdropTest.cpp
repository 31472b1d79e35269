/*
 * Checks the colour seen behind the scene along a view ray: lit ground blending into fog, or the
 * sky's gradient. SampleBackdrop gives the colour for one ray and a plain flag, while
 * BackdropClearColor gives one colour for an eye position. In the rows here, plain is true just
 * where the expected colour equals that clear colour. Both calls have to agree on whether there is
 * ground to see.
 */
#include "engine/render/Backdrop.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// The largest difference in red, green or blue; alpha is left out.
float Gap(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

RenderSettings WithGround() {
    RenderSettings s;
    s.fog = true;
    s.fogStartDistance = 80.0f;
    s.fogEndDistance = 150.0f;
    s.fogColor = {0, 0, 1, 1};
    // Ambient and light add up to 1, so the lit ground keeps its own colour: 0.8 * (0.5 + 0.5) =
    // 0.8 in green.
    s.ambientColor = {0.5f, 0.5f, 0.5f, 1};
    s.lightColor = {0.5f, 0.5f, 0.5f, 1};
    s.lightDirection = {0, -1, 0};  // straight down: the ground gets all of it
    s.skyBottomColor = {1, 1, 1, 1};
    s.skyTopColor = {0, 0, 0.5f, 1};
    s.ground = true;
    s.groundHeight = 0.0f;
    s.groundColor = {0, 0.8f, 0, 1};
    return s;
}

TEST(Backdrop, GroundIsLitNearFoggedFarAndSkyAbove) {
    const RenderSettings s = WithGround();
    const Vector3 eye{0, 10, 0};
    const Vector3 forward{0, 0, 1};
    const Color lit{0, 0.8f, 0, 1};
    EXPECT_LT(Gap(BackdropClearColor(s, eye), lit), 1e-6f);
    struct Case {
        const char* what;
        Vector3 ray;
        Color color;
        bool plain;
    };
    const Case cases[] = {
        // Down at 45 degrees: the ground 10 units ahead, before the fog.
        {"near ground", {0, -1, 1}, lit, true},
        // Any length of ray means the same direction.
        {"the same, longer", {0, -5, 5}, lit, true},
        // 115 units ahead: half way through the fog's ramp.
        {"half fogged", {0, -1, 11.5f}, Lerp(lit, s.fogColor, 0.5f), false},
        {"all fog", {0, -1, 100}, s.fogColor, false},
        {"straight up", {0, 1, 0}, s.skyTopColor, false},
        {"level: the sky's bottom", {0, 0, 1}, Lerp(s.skyBottomColor, s.skyTopColor, 0.0f), false},
    };
    for (const Case& c : cases) {
        const BackdropSample b = SampleBackdrop(s, eye, forward, c.ray);
        EXPECT_LT(Gap(b.color, c.color), 0.02f) << c.what;
        EXPECT_EQ(b.plain, c.plain) << c.what;
    }
}

TEST(Backdrop, WithoutAGroundBelowTheSkyReachesDown) {
    const Vector3 forward{0, 0, 1};
    RenderSettings off = WithGround();
    off.ground = false;
    RenderSettings bad = WithGround();
    // An unusable height has to act as no ground at all instead of spreading NaN into the colours.
    bad.groundHeight = NAN;
    struct Case {
        const char* what;
        RenderSettings settings;
        Vector3 eye;
    };
    const Case cases[] = {{"no ground", off, {0, 10, 0}},
                          {"a height that is not a number", bad, {0, 10, 0}},
                          {"the camera under the ground", WithGround(), {0, -10, 0}}};
    for (const Case& c : cases) {
        // With no ground to show, the clear colour changes from the lit ground to the sky's bottom
        // colour, and downward rays follow it.
        EXPECT_LT(Gap(BackdropClearColor(c.settings, c.eye), c.settings.skyBottomColor), 1e-6f)
            << c.what;
        const BackdropSample down = SampleBackdrop(c.settings, c.eye, forward, {0, -1, 1});
        EXPECT_LT(Gap(down.color, c.settings.skyBottomColor), 1e-6f) << c.what;
        EXPECT_TRUE(down.plain) << c.what;
        EXPECT_FALSE(SampleBackdrop(c.settings, c.eye, forward, {0, 1, 0}).plain) << c.what;
    }
}

}  // namespace
