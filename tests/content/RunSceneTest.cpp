#include "content/RunScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "game/core/Gameplay.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"
#include "game/road/GroupPath.h"
#include "game/ui/SaveKeys.h"
#include "support/RunFixture.h"

namespace {

// Notes the tag of everything that reaches the runner's object.
class ContactProbe final : public engine::Component {
  public:
    std::vector<std::string> tags;
    void OnTriggerContact(engine::Collider& other) override { tags.push_back(other.tag()); }
};

// The runner's collider rides on its steered body while the game's runner component sits on the
// object named "Player": the road items it runs through must still be heard there.
TEST(RunScene, TheRunnersObjectHearsTheItemsItRunsThrough) {
    RoadCreator::RoadLayout layout = testsupport::StraightLayout(60.f);
    using RoadCreator::ElementKind;
    layout.elements = {{ElementKind::Cash, 12.f, 0.f, {}, {}},
                       {ElementKind::Medkit, 18.f, 0.f, {}, {}},
                       {ElementKind::Ammo, 24.f, 0.f, {}, {}},
                       {ElementKind::Doors, 30.f, -1.5f, RoadCreator::DoorSide::Right, {}},
                       {ElementKind::Cash, 36.f, 1.8f, {}, {}}};
    testsupport::RunFixture run({layout});
    run.Load();
    run.Frame();
    game::PlayerController* runner = game::PlayerController::instance.get();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->gameObject().name(), game::names::Player);
    auto& probe = runner->gameObject().AddComponent<ContactProbe>();
    // Straight down the middle: through the three pick-ups and the good door, which stands
    // on the centre line with its bad twin to the left, and past the cash out at the side.
    game::Gameplay::Instance->startPlay();
    run.Frame(420);
    EXPECT_EQ(probe.tags, (std::vector<std::string>{"Cash", "Medkit", "Ammo", "GoodDoor"}));
}

// The road's mesh and its painted lines are made only when they are first drawn (a run without
// a screen never makes them), whichever is drawn first; once cut the lines stay that cut, and
// a rebuilt road has them cut again from its new mesh.
TEST(RunScene, TheRoadAndItsLanePaintAreMadeWhenFirstDrawn) {
    testsupport::RunFixture run({testsupport::StraightLayout(60.f)});
    run.Load();
    run.Frame(3);
    engine::SceneObject* lines = run.engine().scene().FindByName("lane paint");
    ASSERT_NE(lines, nullptr);
    auto* paint = lines->GetComponent<engine::MeshRenderer>();
    auto* road = lines->parent()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(paint, nullptr);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->mesh, nullptr);
    EXPECT_TRUE(road->ShouldDraw());
    EXPECT_EQ(paint->mesh, nullptr);
    EXPECT_TRUE(paint->ShouldDraw());

    const engine::SharedMesh cut = paint->drawnMesh();
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(road->mesh, nullptr);
    EXPECT_EQ(road->drawnMesh(), road->mesh);
    EXPECT_EQ(cut->subMeshCount(), 1);
    EXPECT_FALSE(cut->GetTriangles(0).empty());
    EXPECT_LT(cut->vertices.size(), road->mesh->vertices.size() * 4);
    run.Frame();
    EXPECT_EQ(paint->drawnMesh(), cut);

    const engine::SharedMesh before = road->mesh;
    lines->parent()->GetComponent<RoadCreator::GroupPath>()->CreateRoad();
    run.Frame();
    ASSERT_TRUE(paint->ShouldDraw());
    EXPECT_NE(paint->drawnMesh(), nullptr);
    EXPECT_NE(road->mesh, before);
    EXPECT_EQ(paint->drawnMesh()->vertices, cut->vertices);
}

}  // namespace

namespace {

// "Rich" is the one knob the money ladder turns; the runner's clothes must follow it, from the
// patched tee of the bottom rung to the top hat of the top one.
TEST(RunScene, RichDressesTheRunnerFromRagsToATopHat) {
    testsupport::RunFixture run({testsupport::StraightLayout(60.f)});
    run.Load();
    run.Frame();
    engine::SceneObject& body =
        game::PlayerController::instance->transform().GetChild(0)->gameObject();
    auto* animator = body.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const auto worn = [&](const char* path) {
        engine::Transform* t = body.transform().Find(path);
        return t != nullptr && t->gameObject().activeInHierarchy();
    };
    const auto top = [&] {
        return body.transform()
            .Find("torso/chest")
            ->gameObject()
            .GetComponent<engine::MeshRenderer>()
            ->materials[0]
            ->color;
    };
    struct Rung {
        float rich;
        bool patch, tie, shades, hat;
    };
    const Rung rungs[] = {{0.f, true, false, false, false},   {0.1f, false, false, false, false},
                          {0.4f, false, false, false, false}, {0.5f, false, true, false, false},
                          {0.6f, false, true, false, false},  {0.8f, false, true, true, false},
                          {1.f, false, true, true, true}};
    engine::Color poorest;
    for (const Rung& r : rungs) {
        animator->SetFloat("Rich", r.rich);
        run.Frame();
        EXPECT_EQ(worn("torso/patch"), r.patch) << r.rich;
        EXPECT_EQ(worn("torso/tie"), r.tie) << r.rich;
        EXPECT_EQ(worn("torso/head/shades"), r.shades) << r.rich;
        EXPECT_EQ(worn("torso/head/top hat"), r.hat) << r.rich;
        if (r.rich == 0.f)
            poorest = top();
    }
    EXPECT_NE(top(), poorest);
}

}  // namespace

namespace {

struct Built {
    int layout = -1;
    game::EnvironmentTheme theme{};
};

Built RunWithStoredLevel(int32_t stored) {
    testsupport::RunFixture fixture({testsupport::StraightLayout(30),
                                     testsupport::StraightLayout(30),
                                     testsupport::StraightLayout(30)});
    fixture.store->SetInt(game::save::CurrentLevel, stored);
    engine::ScopedLogCapture quiet;
    fixture.Load();
    fixture.Frame();
    auto* generator = fixture.engine().scene().FindObjectOfType<game::ElementAnalysis>();
    auto* director = fixture.engine().scene().FindObjectOfType<game::Gameplay>();
    if (generator == nullptr || director == nullptr || director->GetLevel() == nullptr) {
        ADD_FAILURE() << "no level built for stored level " << stored;
        return {};
    }
    return {generator->builtLayout, director->GetLevel()->theme};
}

TEST(RunScene, AStoredLevelPastTheLayoutsLooksLikeTheLayoutItWrapsOnto) {
    // Three layouts: each stored index and the one it wraps to.
    for (const auto& [stored, wrapped] :
         {std::pair{4, 1}, std::pair{-2, 1}, std::pair{5, 2}, std::pair{2, 2}}) {
        const Built stray = RunWithStoredLevel(stored);
        const Built plain = RunWithStoredLevel(wrapped);
        EXPECT_EQ(stray.layout, wrapped) << stored;
        EXPECT_EQ(stray.theme, plain.theme) << stored;
    }
}

}  // namespace
