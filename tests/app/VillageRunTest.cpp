/*
 * Lets the bot play the village in a headless game and checks where it ends up, using the JSON
 * summary the game prints. The expected spot is not hard-coded: the test builds the village in its
 * own process and works it out from the door's transform. Position must then agree to a thousandth
 * and heading to a hundredth.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Runtime.h"
#include "content/Scenes.h"
#include "engine/scene/SceneManager.h"
#include "game/village/Door_SceneChange_Christmas.h"
#include "support/Process.h"

namespace {

using RurevurazEdozodaved::ChristmasHouseTypesEnum;
using RurevurazEdozodaved::Door_SceneChange_Christmas;

// Where house C's door stands and faces, as the village is built.
engine::Vector3 InFrontOfHouseC() {
    app::Runtime runtime(engine::EngineConfig{}, engine::AdMode::Off);
    content::UseBuildList(runtime.engine().scenes(), content::LaunchMode::Village, nullptr);
    runtime.engine().LoadNow(1);
    for (auto* door : runtime.engine().scene().FindObjectsOfType<Door_SceneChange_Christmas>()) {
        if (door->HouseType == ChristmasHouseTypesEnum::HouseC)
            return door->transform().position() + door->transform().forward() * 2.f;
    }
    // gtest's fatal assertions need a function that returns void, so a missing door is recorded as
    // a plain failure and a default vector is returned.
    ADD_FAILURE() << "no door to house C";
    return {};
}

TEST(VillageRun, TheBotVisitsHouseCAndComesBackOutInFrontOfItsDoor) {
    testsupport::TempDir dir;
    auto r = testsupport::RunGame(
        {"--headless", "--village", "--autoplay", "--frames", "6000", "--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto s = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(s.is_discarded()) << r.out;
    EXPECT_EQ(s["scene"], 1);
    EXPECT_EQ(s["house"], 2);
    const engine::Vector3 expected = InFrontOfHouseC();
    EXPECT_NEAR(s["position"][0].get<double>(), expected.x, 1e-3);
    EXPECT_NEAR(s["position"][1].get<double>(), 0.0, 1e-3);
    EXPECT_NEAR(s["position"][2].get<double>(), expected.z, 1e-3);
    // Facing out of the door: house C looks toward the square's north-west.
    EXPECT_NEAR(s["heading"].get<double>(), 330.0, 0.01);
}

}  // namespace
