/*
 * Tests a stack of gifts that grows and shrinks by showing and hiding slots, and the snow gifts
 * that fly to it. The stack is kept in two forms that must agree: the number of points and the set
 * of active slots, which is always the first ones without a gap. Direct calls change it at once,
 * while a snow gift changes it on landing, so those tests have to run frames.
 */
#include <gtest/gtest.h>

#include "app/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/ItemChange.h"
#include "game/village/GiftHandler.h"
#include "game/village/SnowFX.h"

namespace {

using engine::Vector3;
using RurevurazEdozodaved::GiftHandler;
using RurevurazEdozodaved::SnowFX;

// A stack of five slots one unit apart going up, and the scene's loose-gift template.
class Stack {
  public:
    explicit Stack(int points) : runtime(engine::EngineConfig{}, engine::AdMode::Off) {
        engine::Scene& s = scene();
        auto& items = s.CreateObject("items").AddComponent<game::ItemChange>();
        // The template supplies just a collider. The rigid body checked for later must therefore
        // be added when a gift is dropped.
        items.Meat = engine::Template("loose gift", [](engine::Scene& sc) -> engine::SceneObject& {
            engine::SceneObject& o = sc.CreateObject("loose gift");
            o.AddComponent<engine::BoxCollider>();
            return o;
        });
        handler = &s.CreateObject("stack").AddComponent<GiftHandler>();
        for (int i = 0; i < 5; ++i) {
            engine::SceneObject& slot = s.CreateObject("slot");
            // A slot's height equals its index, so the height of a dropped gift tells which slot
            // it came from.
            slot.transform().SetPosition({0, static_cast<float>(i), 0});
            slot.SetActive(i < points);
            handler->Gifts.push_back(&slot);
        }
        // The count has to match the slots activated above, or the stack would start out of step
        // with itself.
        handler->GiftPoints = points;
    }
    engine::Scene& scene() { return runtime.engine().scene(); }
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (size_t i = 0; i < handler->Gifts.size(); ++i) {
            if (handler->Gifts[i]->activeSelf())
                shown.push_back(static_cast<int>(i));
        }
        return shown;
    }
    std::vector<engine::SceneObject*> Loose() {
        std::vector<engine::SceneObject*> out;
        for (engine::SceneObject* root : scene().roots()) {
            // Destroyed objects are skipped, because they may still be listed among the roots.
            if (root->name() == "loose gift" && !root->destroyed())
                out.push_back(root);
        }
        return out;
    }
    SnowFX& Flake(Vector3 at) {
        engine::SceneObject& o = scene().CreateObject("snow gift");
        o.transform().SetPosition(at);
        return o.AddComponent<SnowFX>();
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            runtime.engine().Frame(1.f / 60.f);
    }

    app::Runtime runtime;
    GiftHandler* handler = nullptr;
};

TEST(Gifts, PlusAndMinusKeepExactlyTheFirstSlotsShown) {
    struct Case {
        int points;
        bool plus;
        int after;
        std::vector<int> shown;
        // Where the loose gift drops (the slot's height), or -1 for no drop.
        int dropAt;
    };
    // A drop comes from the last slot still shown after the removal: going from 3 to 2 leaves
    // slots 0 and 1, so the gift appears at height 1.
    const Case cases[] = {
        {0, true, 1, {0}, -1},
        {2, true, 3, {0, 1, 2}, -1},
        // The last slot never shows.
        {4, true, 4, {0, 1, 2, 3}, -1},
        {3, false, 2, {0, 1}, 1},
        // The last gift shown leaves no slot to drop from, and neither does an empty stack.
        {1, false, 0, {}, -1},
        {0, false, 0, {}, -1},
    };
    for (const Case& c : cases) {
        Stack stack(c.points);
        if (c.plus)
            stack.handler->GiftPlus();
        else
            stack.handler->GiftMinus();
        SCOPED_TRACE(testing::Message() << c.points << (c.plus ? " plus" : " minus"));
        EXPECT_EQ(stack.handler->GiftPoints, c.after);
        EXPECT_EQ(stack.Shown(), c.shown);
        const auto loose = stack.Loose();
        // The fatal check also guards the access to the first element below.
        ASSERT_EQ(loose.size(), c.dropAt < 0 ? 0u : 1u);
        if (c.dropAt >= 0) {
            EXPECT_FLOAT_EQ(loose[0]->transform().position().y, static_cast<float>(c.dropAt));
            EXPECT_NE(loose[0]->GetComponent<engine::Rigidbody>(), nullptr);
        }
    }
}

TEST(Gifts, ASnowGiftOnAFullStackLandsOnTheLastSlotAndAddsNothing) {
    Stack stack(4);
    // With four points the target is slot 4, at height 4, two units away. The gift vanishes there,
    // but that slot stays hidden and the count stays 4.
    SnowFX& flake = stack.Flake({2, 4, 0});
    flake.Gift();
    stack.Frame(30);
    EXPECT_FALSE(flake.gameObject().activeSelf());
    EXPECT_EQ(stack.handler->GiftPoints, 4);
    EXPECT_EQ(stack.Shown(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(Gifts, TwoSnowGiftsAimAtOneFreeSlotUntilTheFirstLands) {
    Stack stack(1);
    // Slot 1 is the next free one. One gift starts one unit from it and the other six, so they
    // cannot land together.
    SnowFX& near = stack.Flake({1, 1, 0});
    SnowFX& far = stack.Flake({6, 1, 0});
    near.Gift();
    far.Gift();
    stack.Frame();
    EXPECT_EQ(near.Target.get(), stack.handler->Gifts[1].get());
    EXPECT_EQ(far.Target.get(), stack.handler->Gifts[1].get());
    stack.Frame(10);
    ASSERT_FALSE(near.gameObject().activeSelf());
    EXPECT_EQ(stack.handler->GiftPoints, 2);
    // The target is chosen again while flying: once slot 1 is filled, the far gift turns to slot 2
    // instead of landing on a taken slot.
    EXPECT_EQ(far.Target.get(), stack.handler->Gifts[2].get());
    stack.Frame(60);
    EXPECT_EQ(stack.handler->GiftPoints, 3);
    EXPECT_EQ(stack.Shown(), (std::vector<int>{0, 1, 2}));
}

}  // namespace
