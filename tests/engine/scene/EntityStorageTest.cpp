// Storage of freed objects and components is handed out again: no two live entities may share
// it, and none may get less than its size, whatever sizes come and go between loads.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// A component that fills its bytes with a mark of its own and can tell whether they still
// hold it. Sizes straddle the storage's rounding steps; the last is larger than it keeps.
template <size_t N>
struct Filled final : Component {
    explicit Filled(uint8_t mark) : mark_(mark) { std::memset(bytes_, mark, N); }
    bool Intact() const {
        for (uint8_t b : bytes_) {
            if (b != mark_)
                return false;
        }
        return true;
    }
    uint8_t mark_;
    uint8_t bytes_[N];
};

void AddFilled(SceneObject& o, int kind, uint8_t mark) {
    switch (kind % 5) {
        case 0:
            o.AddComponent<Filled<1>>(mark);
            break;
        case 1:
            o.AddComponent<Filled<15>>(mark);
            break;
        case 2:
            o.AddComponent<Filled<17>>(mark);
            break;
        case 3:
            o.AddComponent<Filled<300>>(mark);
            break;
        default:
            o.AddComponent<Filled<5000>>(mark);
            break;
    }
}

bool Intact(const Component& c) {
    if (auto* f = dynamic_cast<const Filled<1>*>(&c))
        return f->Intact();
    if (auto* f = dynamic_cast<const Filled<15>*>(&c))
        return f->Intact();
    if (auto* f = dynamic_cast<const Filled<17>*>(&c))
        return f->Intact();
    if (auto* f = dynamic_cast<const Filled<300>*>(&c))
        return f->Intact();
    return dynamic_cast<const Filled<5000>&>(c).Intact();
}

TEST(EntityStorage, KeptStorageGoesToOneLiveEntityAtATimeAndIsLargeEnough) {
    Engine engine;
    // Each load makes another mix of sizes, and frees part of it within the load.
    int seed = 0;
    engine.scenes().SetBuildList({[&seed](Scene& s) {
        for (int i = 0; i < 200; ++i) {
            SceneObject& o = s.CreateObject("o", i % 3 == 0 ? nullptr : s.roots().back());
            const int kinds = 1 + (i + seed) % 3;
            for (int k = 0; k < kinds; ++k)
                AddFilled(o, i * 7 + k + seed, static_cast<uint8_t>(i + k + seed));
            if ((i + seed) % 11 == 0)
                s.Destroy(&o);
        }
    }});
    for (seed = 0; seed < 6; ++seed) {
        ASSERT_TRUE(engine.LoadNow(0));
        Scene& scene = engine.scene();
        scene.FlushDestroyed();
        std::set<const void*> seen;
        size_t entities = 0;
        for (SceneObject* root : scene.roots()) {
            std::vector<const Transform*> todo{&root->transform()};
            while (!todo.empty()) {
                const SceneObject& o = todo.back()->gameObject();
                todo.pop_back();
                seen.insert(&o);
                ++entities;
                for (const auto& c : o.components()) {
                    seen.insert(c.get());
                    ++entities;
                    EXPECT_TRUE(Intact(*c)) << "load " << seed;
                }
                for (const Transform* child : o.transform().children())
                    todo.push_back(child);
            }
        }
        EXPECT_EQ(seen.size(), entities) << "load " << seed;
    }
}

}  // namespace
