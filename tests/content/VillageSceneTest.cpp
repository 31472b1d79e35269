/*
 * Starts the village through the application's own runtime and build list, then drives it with a
 * single input frame that the tests edit. The frames run at a fixed 60 a second, so times can be
 * counted in frames. The tests check the opening scene, walk the figure into obstacles while
 * testing its position after every frame, and set off a snow gift by a tap at its projected screen
 * position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/Runtime.h"
#include "content/Scenes.h"
#include "content/VillageProps.h"
#include "content/VillageScenes.h"
#include "engine/input/CallbackInputSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/village/GiftHandler.h"
#include "game/village/SnowFX.h"

namespace {

using engine::Vector3;

// The village launch as the game runs it, with input made by the test.
class VillageLaunch {
  public:
    // The input source and the "Vertical" axis are set up before the first scene loads, and three
    // frames then run so that the launch has settled on the village when a test begins.
    VillageLaunch()
        : runtime(engine::EngineConfig{}, engine::AdMode::Off),
          input([this](engine::InputFrame& f) { f = held; }) {
        engine().input().SetSource(&input);
        walk = engine().input().RegisterAxis("Vertical");
        content::UseBuildList(engine().scenes(), content::LaunchMode::Village, nullptr);
        engine().LoadNow(0);
        Frame(3);
    }
    engine::Engine& engine() { return runtime.engine(); }
    engine::Scene& scene() { return engine().scene(); }
    engine::SceneObject& player() { return *scene().FindWithTag("Player"); }
    RurevurazEdozodaved::GiftHandler& stack() {
        return *scene().FindObjectOfType<RurevurazEdozodaved::GiftHandler>();
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine().Frame(1.f / 60.f);
    }

    app::Runtime runtime;
    // Copied into the engine's input each time the source is polled, so whatever a test sets here
    // stays held until the test changes it.
    engine::InputFrame held;
    engine::CallbackInputSource input;
    engine::AxisId walk = engine::kNoAxis;
};

TEST(VillageScene, OpensOnTheVillageWithSixHouseDoorsAndTheFigure) {
    VillageLaunch v;
    // Entry 0 is what was loaded; index 1 shows that it has already handed over to the village.
    EXPECT_EQ(v.engine().scenes().activeIndex(), 1);
    EXPECT_NE(v.scene().FindByName("__GameManager"), nullptr);
    for (const char* house : {"HouseA", "HouseB", "HouseC", "HouseD", "HouseE", "HouseF"})
        EXPECT_NE(v.scene().FindByName(house), nullptr) << house;
    EXPECT_NEAR(engine::Distance(v.player().transform().position(), content::kVillageStart), 0.f,
                1e-5f);
}

// Every step of the way: inside the fence, clear of the big tree and of every house.
void ExpectOnOpenGround(VillageLaunch& v) {
    const Vector3 at = v.player().transform().position();
    EXPECT_LT(std::fabs(at.x), 23.f);
    EXPECT_LT(std::fabs(at.z), 23.f);
    // Height is dropped, so this is the distance on the ground from the tree at the origin.
    EXPECT_GT(engine::Length(Vector3{at.x, 0, at.z}), 0.8f) << "inside the tree";
    for (const char* name : {"HouseA", "HouseB", "HouseC", "HouseD", "HouseE", "HouseF"}) {
        // Taking the point into the house's own axes keeps the box test right for a house turned
        // to any angle. The figure is inside only when both x and z lie within half the house's
        // size.
        const Vector3 local = v.scene().FindByName(name)->transform().InverseTransformPoint(at);
        EXPECT_FALSE(std::fabs(local.x) < content::kHouseWidth * 0.5f &&
                     std::fabs(local.z) < content::kHouseDepth * 0.5f)
            << name;
    }
}

TEST(VillageScene, WalkingStopsAtHousesTreesAndTheVillagesEdge) {
    struct Case {
        Vector3 from;
        float yaw;
        const char* into;
    };
    const Case cases[] = {
        {content::kVillageStart, 0.f, "the big tree"},
        {{12.5f, 0, -5.f}, 0.f, "house B's side wall"},
        {content::kVillageStart, 70.f, "a lamp"},
        {content::kVillageStart, 180.f, "the fence"},
        {content::kVillageStart, 270.f, "a pine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.into);
        // A new launch for each case, so no walk starts from what an earlier one left behind.
        VillageLaunch v;
        v.player().transform().SetPositionAndRotation(c.from,
                                                      engine::Quaternion::Euler(0, c.yaw, 0));
        v.held.SetAxis(v.walk, 1.f);
        Vector3 aSecondAgo;
        // Eight seconds of walking, cut short at the first failure so that one bad spot is not
        // reported again for every later frame.
        for (int frame = 0; frame < 60 * 8 && !testing::Test::HasFailure(); ++frame) {
            // Taken before frame 420 of 480 runs, so the final comparison spans the last 60
            // frames, one second.
            if (frame == 60 * 7)
                aSecondAgo = v.player().transform().position();
            v.Frame();
            ExpectOnOpenGround(v);
        }
        const Vector3 at = v.player().transform().position();
        // Needed beside the next check: a figure that never moved would also pass for one standing
        // still.
        EXPECT_GT(engine::Distance(at, c.from), 1.5f) << "it did walk";
        EXPECT_LT(engine::Distance(at, aSecondAgo), 0.01f) << "and then stood against it";
        EXPECT_EQ(at.y, 0.f);
        EXPECT_EQ(v.engine().scenes().activeIndex(), 1) << "no door on the way";
    }
}

TEST(VillageScene, ATapOnASnowGiftSetsItOffAndTheButtonDropsAGift) {
    VillageLaunch v;
    auto* gift = v.scene().FindObjectOfType<RurevurazEdozodaved::SnowFX>();
    ASSERT_NE(gift, nullptr);
    const engine::Camera* camera = engine::Camera::main(v.scene());
    const Vector3 screen = camera->WorldToScreenPoint(gift->transform().position());
    // The depth must be positive, since a point behind the camera gives no place on the screen to
    // tap.
    ASSERT_GT(screen.z, 0.f);
    v.held.pointerHeld = true;
    v.held.pointerPosition = {screen.x, screen.y};
    v.Frame();
    EXPECT_TRUE(gift->Move);

    // Read after the tap and just before the click, with no frame between, so the difference of
    // one comes from the button alone.
    const int before = v.stack().GiftPoints;
    v.scene().FindByName("DropGift")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(v.stack().GiftPoints, before - 1);
    EXPECT_NE(v.scene().FindByName("loose gift"), nullptr);
}

}  // namespace
