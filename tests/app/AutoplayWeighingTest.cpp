#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/AutoplayBot.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "game/combat/TrapObject.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"
#include "game/ui/UiManager.h"
#include "support/RunFixture.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// The bot on the first level with every item and enemy of it put away, and one coin of
// the test's own, first far off the road ahead. However the coin comes to lie before the
// runner, the bot steers for it on the very next frame, and gives it up the frame it is gone.
class AutoplayWeighing : public ::testing::Test {
  public:
    AutoplayWeighing() : f(Layouts()) {
        f.engine().input().SetSource(&bot);
        f.Load();
        for (int i = 0; i < 1200 && !Running(); ++i)
            f.Frame();
        EXPECT_TRUE(Running());
        engine::Scene& scene = f.engine().scene();
        for (std::string_view tag :
             {game::tags::Cash, game::tags::GoodDoor, game::tags::Ammo, game::tags::Medkit,
              game::tags::BadDoor, game::tags::Npc, game::tags::Trash}) {
            for (SceneObject* o : scene.FindAllWithTag(tag, true))
                o->SetActive(false);
        }
        for (const auto& trap : game::TrapObject::All()) {
            if (trap.get() != nullptr)
                trap->gameObject().SetActive(false);
        }
        holder = &scene.CreateObject("holder");
        coin = &scene.CreateObject("coin", holder);
        coin->SetTag(std::string(game::tags::Cash));
        holder->transform().SetPosition(Ahead({0, 0, 80}));
        // Past the press of the play button and the bot's pause after it.
        f.Frame(30);
    }
    static std::vector<RoadCreator::RoadLayout> Layouts() {
        std::vector<std::string> errors;
        return content::LoadLevelLayouts(content::DefaultLevelsDir(), content::kLevelCount, errors);
    }
    static bool Running() {
        const game::UiManager* ui = game::UiManager::instance.get();
        return ui != nullptr && ui->screen() == game::UiManager::Screen::Run &&
               game::PlayerController::instance.get() != nullptr;
    }
    static const engine::Transform& Runner() {
        return game::PlayerController::instance->transform();
    }
    // A point in the runner's frame, in the world.
    static Vector3 Ahead(Vector3 local) { return Runner().TransformPoint(local); }
    // Where the runner's body is, sideways.
    static float Body() {
        return game::PlayerController::instance->head->transform().localPosition().x;
    }

    testsupport::RunFixture f;
    app::AutoplayBot bot{f.engine()};
    SceneObject* holder = nullptr;
    SceneObject* coin = nullptr;
};

TEST_F(AutoplayWeighing, SteersForAnItemTheFrameItComesBeforeTheRunnerAndDropsItWhenItGoes) {
    struct Case {
        const char* how;
        std::function<void(AutoplayWeighing&, Vector3 world)> bring;
    };
    const Case cases[] = {
        {"moved itself",
         [](AutoplayWeighing& t, Vector3 at) { t.coin->transform().SetPosition(at); }},
        {"its parent moved",
         [](AutoplayWeighing& t, Vector3 at) {
             t.holder->transform().SetPosition(at - t.coin->transform().localPosition());
         }},
        {"put under another object",
         [](AutoplayWeighing& t, Vector3 at) {
             SceneObject& there = t.f.engine().scene().CreateObject("there");
             there.transform().SetPosition(at);
             t.coin->transform().SetParent(&there.transform(), false);
             t.coin->transform().SetLocalPosition({});
         }},
        {"put under another object, which then moved there",
         [](AutoplayWeighing& t, Vector3 at) {
             SceneObject& there = t.f.engine().scene().CreateObject("there");
             there.transform().SetPosition(Ahead({0, 0, 90}));
             t.coin->transform().SetParent(&there.transform(), false);
             t.coin->transform().SetLocalPosition({});
             t.f.Frame();
             there.transform().SetPosition(at);
         }},
        {"made there",
         [](AutoplayWeighing& t, Vector3 at) {
             t.coin->SetActive(false);
             t.coin = &t.f.engine().scene().CreateObject("new coin");
             t.coin->SetTag(std::string(game::tags::Cash));
             t.coin->transform().SetPosition(at);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const float body = Body();
        const float side = body > 0.f ? -1.5f : 1.5f;
        ASSERT_LT(std::fabs(bot.target() - body), 0.5f);
        c.bring(*this, Ahead({side, 0, 6}));
        f.Frame();
        EXPECT_LT(std::fabs(bot.target() - side), 0.9f) << bot.target() << " " << body;
        // Gone: far off again (the first two) or put away.
        coin->SetActive(false);
        f.Frame();
        EXPECT_LT(std::fabs(bot.target() - Body()), 0.5f);
        coin->SetActive(true);
        coin->transform().SetPosition(Ahead({0, 0, 90}));
        f.Frame(2);
    }
}

}  // namespace

// A trap enemy, turned toward the runner every frame, is fired at the frame it stands in range
// ahead, however it came there, and no longer once it is out of range again: one standing in a
// trash pile (whose ancestors are the items') and one standing elsewhere.
TEST_F(AutoplayWeighing, FiresAtAnEnemyTheFrameItComesInRange) {
    const auto inPile = [](const game::TrapObject& trap) {
        for (const engine::Transform* c : trap.transform().parent()->children()) {
            if (c->gameObject().tag() == game::tags::Trash)
                return true;
        }
        return false;
    };
    game::TrapObject* traps[2] = {};
    for (const auto& ref : game::TrapObject::All()) {
        if (ref.get() != nullptr && ref->transform().parent() != nullptr)
            traps[inPile(*ref) ? 0 : 1] = ref.get();
    }
    ASSERT_NE(traps[0], nullptr);
    ASSERT_NE(traps[1], nullptr);
    engine::Input& input = f.engine().input();
    const engine::ButtonId fire = input.FindButton("Fire1");
    struct Case {
        const char* how;
        std::function<void(engine::Transform&, Vector3 world)> bring;
    };
    const Case cases[] = {
        {"moved itself", [](engine::Transform& e, Vector3 at) { e.SetPosition(at); }},
        {"its parent moved",
         [](engine::Transform& e, Vector3 at) {
             engine::Transform& parent = *e.parent();
             parent.SetPosition(parent.position() + (at - e.position()));
         }},
        {"an ancestor above its parent moved",
         [](engine::Transform& e, Vector3 at) {
             engine::Transform& above = *e.parent()->parent();
             above.SetPosition(above.position() + (at - e.position()));
         }},
        // Its local position stays: only the new parent brings it there.
        {"put under another object",
         [this](engine::Transform& e, Vector3 at) {
             SceneObject& there = f.engine().scene().CreateObject("there");
             there.transform().SetPosition(at - e.localPosition());
             e.SetParent(&there.transform(), false);
         }},
    };
    for (game::TrapObject* trap : traps) {
        SCOPED_TRACE(inPile(*trap) ? "in a pile" : "elsewhere");
        trap->gameObject().SetActive(true);
        f.Frame();
        ASSERT_TRUE(trap->IsAlive);
        engine::Transform& t = trap->transform();
        const auto away = [&] {
            t.SetPosition(Ahead({0, 0, 60}));
            f.Frame();
            EXPECT_FALSE(input.GetButton(fire));
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.how);
            away();
            c.bring(t, Ahead({0, 0, 10}));
            f.Frame();
            EXPECT_TRUE(input.GetButton(fire));
        }
        away();
        trap->gameObject().SetActive(false);
    }
}
