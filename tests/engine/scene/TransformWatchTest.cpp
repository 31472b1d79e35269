/*
 * Checks a Transform::Watch against the tree it observes: once it holds a transform, it must
 * report movement when that transform or one of its ancestors changes. The tests share one order
 * of steps: take Transform::lastChangeStamp() as the look, change the tree, then ask
 * MovedSince(look). The first test works through a table over a fixed tree and demands the exact
 * answer, yes or no. The random test and the one with many watches demand only that no move is
 * missed, so a needless yes passes there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// top -> [root -> [a -> [item -> [kid], sibling]]], other -> [mid], far; the watch holds item.
struct Yard {
    // Runs after the tree below is built and before a test takes its look, so this first move of
    // item lies in the past for the watch.
    Yard() {
        item.SetLocalPosition({1, 0, 2});
        watch.Add(item);
    }
    // A null parent makes a root. CreateObject wants the parent's game object, hence the step from
    // transform to gameObject() here and back to a transform on return.
    Transform& Make(const char* name, Transform* parent) {
        return scene.CreateObject(name, parent != nullptr ? &parent->gameObject() : nullptr)
            .transform();
    }
    // Declaration order is initialisation order: Make uses scene, and a parent must be bound
    // before it is passed on, so engine and scene come first and parents stand above their
    // children. watch comes last and is therefore destroyed before the engine.
    Engine engine;
    Scene& scene = engine.scene();
    Transform& top = Make("top", nullptr);
    Transform& root = Make("root", &top);
    Transform& a = Make("a", &root);
    Transform& item = Make("item", &a);
    Transform& kid = Make("kid", &item);
    Transform& sibling = Make("sibling", &a);
    Transform& other = Make("other", nullptr);
    Transform& mid = Make("mid", &other);
    Transform& far = Make("far", nullptr);
    Transform::Watch watch;
};

// One row of the table: `before` prepares the tree, the look is taken, `after` makes the change in
// question.
struct Case {
    const char* what;
    // Done before the look the watch is asked about, then after it.
    std::function<void(Yard&)> before, after;
    // The answer expected from both the watch and ChangedSince on item.
    bool moved;
};

TEST(TransformWatch, TellsEveryMoveOfAWatchedTransformOrAnAncestorAndNoOther) {
    const auto none = [](Yard&) {};
    const Case cases[] = {
        {"nothing", none, none, false},
        {"item moved", none,
         [](Yard& y) {
             y.item.SetLocalPosition({0, 0, 3});
         },
         true},
        {"item turned", none,
         [](Yard& y) {
             y.item.SetLocalEulerAngles({0, 30, 0});
         },
         true},
        {"item scaled", none,
         [](Yard& y) {
             y.item.SetLocalScale({2, 2, 2});
         },
         true},
        {"item placed in the world", none,
         [](Yard& y) {
             y.item.SetPosition({5, 0, 5});
         },
         true},
        {"parent turned", none,
         [](Yard& y) {
             y.a.SetLocalEulerAngles({0, 0, 10});
         },
         true},
        {"top moved", none,
         [](Yard& y) {
             y.top.SetLocalPosition({0, 1, 0});
         },
         true},
        {"item given a new parent", none, [](Yard& y) { y.item.SetParent(&y.mid); }, true},
        {"parent given a new parent", none, [](Yard& y) { y.a.SetParent(&y.mid, false); }, true},
        {"item made a root", none, [](Yard& y) { y.item.SetParent(nullptr); }, true},
        {"new parent moved after the item went over", [](Yard& y) { y.item.SetParent(&y.mid); },
         [](Yard& y) {
             // other sits above mid, item's new parent. The watch can tell this move only if it
             // took in the new chain of ancestors when item went over.
             y.other.SetLocalPosition({0, 0, 9});
         },
         true},
        {"new ancestor moved after the parent went over", [](Yard& y) { y.a.SetParent(&y.mid); },
         [](Yard& y) {
             y.other.SetLocalEulerAngles({0, 90, 0});
         },
         true},
        {"new top moved after the old top went under it", [](Yard& y) { y.top.SetParent(&y.far); },
         [](Yard& y) {
             // The change is now five levels up: item, a, root, top, far.
             y.far.SetLocalScale({3, 3, 3});
         },
         true},
        {"sibling moved", none,
         [](Yard& y) {
             y.sibling.SetLocalPosition({4, 0, 0});
         },
         false},
        {"child moved", none,
         [](Yard& y) {
             y.kid.SetLocalPosition({4, 0, 0});
         },
         false},
        {"another tree moved", none,
         [](Yard& y) {
             y.mid.SetLocalPosition({4, 0, 0});
         },
         false},
        {"object made under the parent", none, [](Yard& y) { y.Make("new", &y.a); }, false},
        {"new child of the item moved", [](Yard& y) { y.Make("new", &y.item); },
         [](Yard& y) {
             // kid is child 0, so index 1 is the object that `before` made. Moving something below
             // item does not move item.
             y.item.GetChild(1)->SetLocalPosition({0, 1, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each row, so that new parents set in one row cannot change the answer
        // of the next.
        Yard y;
        c.before(y);
        const uint64_t look = Transform::lastChangeStamp();
        // What `before` did is not later than the look, so it must not count as a move, even when
        // it gave item a new parent.
        EXPECT_FALSE(y.watch.MovedSince(look));
        c.after(y);
        EXPECT_EQ(y.watch.MovedSince(look), c.moved);
        // What the stamps up the parents say, which the watch must match here.
        EXPECT_EQ(y.item.ChangedSince(look), c.moved);
    }
}

// Random moves, turns, new parents and new objects over a small forest, with a few watches
// whose sets grow on the way: after each step, no watch misses a move the stamps show.
TEST(TransformWatch, MissesNoMoveThroughRandomChangesOfTheTree) {
    Engine engine;
    Scene& scene = engine.scene();
    // The fixed seed repeats the same run each time, so the step number printed on failure is
    // enough to find the change again.
    std::mt19937 random(7);
    // n must not be zero, as it is the divisor.
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    std::vector<Transform*> all;
    for (int i = 0; i < 12; ++i) {
        // The empty check comes first: it makes the first object a root and keeps pick from being
        // called with 0. Later objects become roots one time in four.
        Transform* parent = all.empty() || pick(4) == 0 ? nullptr : all[pick(all.size())];
        all.push_back(
            &scene.CreateObject("o", parent ? &parent->gameObject() : nullptr).transform());
    }
    // `set` repeats what was added to the watch, so the expected answer can be worked out from the
    // transforms alone. The same transform may be added more than once.
    struct Watched {
        Transform::Watch watch;
        std::vector<Transform*> set;
    };
    std::vector<std::unique_ptr<Watched>> watches;
    for (int i = 0; i < 3; ++i)
        watches.push_back(std::make_unique<Watched>());
    for (int step = 0; step < 400; ++step) {
        const uint64_t look = Transform::lastChangeStamp();
        Transform& t = *all[pick(all.size())];
        switch (pick(6)) {
            case 0:
                t.SetLocalPosition({static_cast<float>(step), 0, 1});
                break;
            case 1:
                t.SetLocalEulerAngles({0, static_cast<float>(step), 0});
                break;
            case 2:
                // Refused when it would make a loop.
                t.SetParent(pick(5) == 0 ? nullptr : all[pick(all.size())], pick(2) == 0);
                break;
            case 3:
                all.push_back(&scene.CreateObject("o", &t.gameObject()).transform());
                break;
            // Picks 4 and 5, about a third of the steps, add to a watch instead of changing the
            // tree. Nothing moved, so the check below is skipped.
            default: {
                Watched& w = *watches[pick(watches.size())];
                w.set.push_back(&t);
                w.watch.Add(t);
                continue;
            }
        }
        for (const auto& w : watches) {
            bool moved = false;
            for (const Transform* in : w->set)
                moved = moved || in->ChangedSince(look);
            // Checked one way only: a watch may say yes when its set did not move, but not no when
            // it did.
            if (moved) {
                EXPECT_TRUE(w->watch.MovedSince(look)) << "step " << step;
            }
        }
    }
}

// More watches than there are slots: each still tells its own item's move.
TEST(TransformWatch, EveryWatchTellsItsMovesHoweverManyThereAre) {
    Engine engine;
    std::vector<std::unique_ptr<Transform::Watch>> watches;
    std::vector<Transform*> items;
    for (int i = 0; i < 40; ++i) {
        items.push_back(&engine.scene().CreateObject("item").transform());
        watches.push_back(std::make_unique<Transform::Watch>());
        watches.back()->Add(*items.back());
    }
    // Freed and taken again, a slot's lingering bits may only add moves.
    watches[3] = std::make_unique<Transform::Watch>();
    // The replacement starts out holding nothing, so item 3 has to be added again.
    watches[3]->Add(*items[3]);
    for (size_t i = 0; i < items.size(); ++i) {
        // Taken anew for each item, so that the moves of earlier items lie before the look and
        // cannot stand in for this one.
        const uint64_t look = Transform::lastChangeStamp();
        items[i]->SetLocalPosition({1, 2, 3});
        EXPECT_TRUE(watches[i]->MovedSince(look)) << i;
    }
}

}  // namespace
