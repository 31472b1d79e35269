/*
 * Exercises the scene tree: lookups by tag, name and type, activation, reparenting, and conversion
 * between local and world space, then scene loading. Most tests share a fixture that builds one
 * small tree with a switched-off branch and change it in place. Where the engine keeps results
 * between reads, the tests read first, make a change, and compare the next read with a value
 * worked out by a plain walk or a full product. The last tests cover the scene manager, whose
 * loads are either immediate or held until a frame ends.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/Engine.h"
#include "engine/scene/Ref.h"
#include "engine/services/Log.h"

using namespace engine;

namespace {

// Marker sits on each object the fixture makes, so marker counts equal object counts there. Other
// is absent from the starting tree, which lets a test ask for a type nobody has yet.
struct Marker : Component {};
struct Other : Component {};

// Compares with a tolerance, for placements that went through rotations and divisions. Tests of
// kept values compare exactly instead.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// root(A) -> [x(B) -> [deep(A)], hidden(A, inactive) -> [under(A)]], second root(A)
class SceneTree : public ::testing::Test {
  protected:
    // Creation order fixes sibling order, which the lookup tests rely on: x comes before hidden,
    // and root before second. Switching hidden off last leaves under active by its own flag but
    // inactive through its parent.
    SceneTree() {
        root = &Make("root", "A", nullptr);
        x = &Make("x", "B", root);
        deep = &Make("deep", "A", x);
        hidden = &Make("hidden", "A", root);
        under = &Make("under", "A", hidden);
        second = &Make("second", "A", nullptr);
        hidden->SetActive(false);
    }
    // A null parent makes a root. The reference returned stays usable as a pointer for the whole
    // test unless the test destroys the object.
    SceneObject& Make(const char* name, const char* tag, SceneObject* parent) {
        SceneObject& o = scene.CreateObject(name, parent);
        o.SetTag(tag);
        o.AddComponent<Marker>();
        return o;
    }
    // Keeps the order of the list, so a comparison checks the walk order as well as the contents.
    std::vector<std::string> Names(const std::vector<SceneObject*>& list) {
        std::vector<std::string> out;
        for (auto* o : list)
            out.push_back(o->name());
        return out;
    }
    // Must be declared before the scene reference, since members are initialised in declaration
    // order and the reference is taken from the engine.
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject *root, *x, *deep, *hidden, *under, *second;
};

using Names_ = std::vector<std::string>;

TEST_F(SceneTree, LookupsWalkDepthFirstInSiblingOrder) {
    EXPECT_EQ(Names(scene.FindAllWithTag("A")), (Names_{"root", "deep", "second"}));
    // With inactive objects included, hidden and under appear at their place in the walk, between
    // deep and second, not at the end.
    EXPECT_EQ(Names(scene.FindAllWithTag("A", true)),
              (Names_{"root", "deep", "hidden", "under", "second"}));
    EXPECT_EQ(scene.FindWithTag("B"), x);
    EXPECT_EQ(scene.FindWithTag("a"), nullptr);   // case matters
    EXPECT_EQ(scene.FindWithTag("A "), nullptr);  // so does a trailing blank
    EXPECT_TRUE(scene.FindAllWithTag("nothing").empty());
    // Lookup by name skips inactive objects too: under has its own flag on, but its parent is off.
    EXPECT_EQ(scene.FindByName("under"), nullptr);
    EXPECT_EQ(scene.FindByName("deep"), deep);

    // Six objects carry a Marker; hidden and under drop out by default, which leaves root, x, deep
    // and second.
    EXPECT_EQ(scene.FindObjectsOfType<Marker>().size(), 4u);
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(true).size(), 6u);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), root->GetComponent<Marker>());
    EXPECT_EQ(scene.FindObjectOfType<Other>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Marker>(), nullptr);
    // The search in children begins with the object itself, so hidden's own marker is found before
    // the one on under.
    EXPECT_EQ(hidden->GetComponentInChildren<Marker>(true), hidden->GetComponent<Marker>());
    // These are the markers of root, x and deep; the hidden branch is left out.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 3u);
    // The search upwards also begins with the object itself, so deep answers before x or root.
    EXPECT_EQ(deep->GetComponentInParent<Marker>(), deep->GetComponent<Marker>());
    EXPECT_EQ(root->transform().Find("x/deep"), &deep->transform());
    EXPECT_EQ(root->transform().Find("x/none"), nullptr);

    // Moving x behind hidden carries its subtree along, so deep now follows under in the walk.
    x->transform().SetAsLastSibling();
    EXPECT_EQ(Names(scene.FindAllWithTag("A", true)),
              (Names_{"root", "hidden", "under", "deep", "second"}));
}

// Lookups by tag and type read an index kept up to date as the tree changes; after each change
// they must give what a plain walk of the tree gives, in the same order.
TEST_F(SceneTree, IndexedLookupsMatchAWalkThroughEveryChange) {
    struct Walked {
        std::vector<SceneObject*> tagged;
        std::vector<Component*> markers;
    };
    // The reference answer, worked out without the index. It visits an object before its children,
    // and returning early at a destroyed or inactive object leaves out the whole subtree below it.
    const auto walk = [this](std::string_view tag, bool includeInactive) {
        Walked w;
        std::function<void(SceneObject&)> go = [&](SceneObject& o) {
            if (o.destroyed() || (!includeInactive && !o.activeInHierarchy()))
                return;
            if (o.CompareTag(tag))
                w.tagged.push_back(&o);
            for (const auto& c : o.components()) {
                if (!c->destroyed() && dynamic_cast<Marker*>(c.get()) != nullptr)
                    w.markers.push_back(c.get());
            }
            for (Transform* child : o.transform().children())
                go(child->gameObject());
        };
        for (SceneObject* r : scene.roots())
            go(*r);
        return w;
    };
    // Marker is first looked up once the tree is built, Other before anything has one.
    EXPECT_EQ(scene.FindObjectOfType<Other>(), nullptr);
    // Filled in by one step and destroyed by a later one, so those steps must keep their order.
    SceneObject* made = nullptr;
    // The steps build on each other and are not undone: once second has moved under x, for
    // instance, switching x off takes second out of the active results as well.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing yet", [] {}},
        {"retag", [&] { deep->SetTag("B"); }},
        {"retag back", [&] { deep->SetTag("A"); }},
        {"untag", [&] { root->SetTag("Untagged"); }},
        {"marker added early in the order", [&] { x->AddComponent<Marker>(); }},
        {"moved under an earlier root", [&] { second->transform().SetParent(&x->transform()); }},
        {"made as a root, then moved in",
         [&] {
             made = &scene.CreateObject("made");
             made->SetTag("A");
             made->AddComponent<Marker>();
             // The child gets its tag and components while its parent is still a root, so the move
             // that follows must carry a whole subtree to a new place in the order.
             Other& other = Make("madeChild", "A", made).AddComponent<Other>();
             made->transform().SetParent(&root->transform());
             // Putting made ahead of x means that objects created last must now come out before
             // older siblings.
             made->transform().SetAsFirstSibling();
             EXPECT_EQ(scene.FindObjectOfType<Other>(), &other);
         }},
        {"activated", [&] { hidden->SetActive(true); }},
        {"deactivated above", [&] { x->SetActive(false); }},
        {"subtree destroyed", [&] { scene.Destroy(made); }},
        {"component destroyed", [&] { scene.Destroy(deep->GetComponent<Marker>()); }},
        {"flushed", [&] { scene.FlushDestroyed(); }},
        {"tagged on its way out, then flushed",
         [&] {
             SceneObject& late = scene.CreateObject("late");
             scene.Destroy(&late);
             // Tagging an object already marked destroyed must not leave an entry behind that
             // outlives the flush.
             late.SetTag("A");
             scene.FlushDestroyed();
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        // Both forms are checked after each step, since a change may alter one answer and not the
        // other: activating hidden changes the active list but not the full one.
        for (bool includeInactive : {false, true}) {
            const Walked w = walk("A", includeInactive);
            EXPECT_EQ(scene.FindAllWithTag("A", includeInactive), w.tagged);
            const std::vector<Marker*> markers = scene.FindObjectsOfType<Marker>(includeInactive);
            // The walk records markers as Component pointers, so the typed results are converted
            // before comparing. Order counts, and x holds two markers after the fifth step.
            EXPECT_EQ(std::vector<Component*>(markers.begin(), markers.end()), w.markers);
        }
        const Walked active = walk("A", false);
        // The single lookup must agree with the first entry of the active list, or give null if
        // that list is empty.
        EXPECT_EQ(scene.FindWithTag("A"), active.tagged.empty() ? nullptr : active.tagged[0]);
        EXPECT_EQ(scene.FindObjectOfType<Marker>(),
                  active.markers.empty() ? nullptr : active.markers[0]);
    }
    // The one Other went with the destroyed subtree, so it must not be found even with inactive
    // objects included.
    EXPECT_EQ(scene.FindObjectOfType<Other>(true), nullptr);
}

struct Base : Component {};
struct Derived : Base {};
struct Listener {
    virtual ~Listener() = default;
};
// Inherits from two unrelated bases, so its Listener part can be found only by a cast across the
// object, not by walking up from Component.
struct Heard : Component, Listener {};
// Each number makes a distinct component type, a cheap way to get many types to ask about.
template <int N>
struct Filler : Component {};

// A cast is remembered per concrete type: asked again, through bases, through an interface that
// is no component, and after other types have crowded the memory, it answers as the first time.
TEST_F(SceneTree, ComponentsAreFoundByTypeThroughBasesAndInterfaces) {
    SceneObject& o = scene.CreateObject("o");
    auto& derived = o.AddComponent<Derived>();
    SceneObject& p = scene.CreateObject("p");
    p.AddComponent<Base>();
    auto& heard = p.AddComponent<Heard>();
    // For each number, adds a filler to a new object, looks the type up in the scene, then asks o
    // for it, which has none. Misses are therefore asked for as well as hits.
    const auto crowd = [&]<int... N>(std::integer_sequence<int, N...>) {
        (scene.CreateObject("filler").AddComponent<Filler<N>>(), ...);
        (..., (void)scene.FindObjectOfType<Filler<N>>());
        (..., (void)o.GetComponent<Filler<N>>());
    };
    // The first round asks before the fillers exist; the second repeats the questions after twenty
    // more types have been asked about.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(o.GetComponent<Base>(), &derived);
        EXPECT_EQ(o.GetComponent<Derived>(), &derived);
        EXPECT_EQ(p.GetComponent<Derived>(), nullptr);
        EXPECT_EQ(o.GetComponent<Listener>(), nullptr);
        // Converting to Listener may shift the address within the object, so the expected pointer
        // is converted the same way. A result that was merely reinterpreted would not match.
        EXPECT_EQ(p.GetComponent<Listener>(), static_cast<Listener*>(&heard));
        // One is the Derived on o, the other the plain Base on p; Heard does not derive from Base.
        EXPECT_EQ(scene.FindObjectsOfType<Base>().size(), 2u);
        crowd(std::make_integer_sequence<int, 20>{});
    }
}

TEST_F(SceneTree, ActivationFollowsAncestors) {
    EXPECT_TRUE(under->activeSelf());
    EXPECT_FALSE(under->activeInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(deep->activeInHierarchy());
    // Leaving the inactive branch is enough to make under active, because its own flag was on all
    // along.
    under->transform().SetParent(&second->transform());
    EXPECT_TRUE(under->activeInHierarchy());
    // Switching root back on restores deep, while hidden stays off by its own flag: a parent's
    // change does not overwrite the flags below it.
    root->SetActive(true);
    EXPECT_TRUE(deep->activeInHierarchy());
    EXPECT_FALSE(hidden->activeInHierarchy());
}

TEST_F(SceneTree, ReparentingKeepsWorldOrLocalPlacement) {
    Transform& parent = root->transform();
    parent.SetLocalPosition({10, 0, 5});
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    Transform& t = second->transform();
    t.SetLocalPosition({1, 2, 3});

    struct Case {
        bool worldStays;
        Vector3 world;
        Vector3 local;
    };
    // Under a parent turned 90 degrees about y, local +z points along world +x.
    const Case cases[] = {
        {true, {1, 2, 3}, {1.f, 1.f, -4.5f}},
        {false, {16, 4, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Detaching first undoes the previous case; without a parent, the local position set next
        // is also the world position.
        t.SetParent(nullptr);
        t.SetLocalPosition({1, 2, 3});
        ASSERT_TRUE(t.SetParent(&parent, c.worldStays));
        ExpectNear(t.position(), c.world);
        ExpectNear(t.localPosition(), c.local);
    }
    EXPECT_EQ(t.parent(), &parent);
    // Root already has x and hidden, so a newly attached child lands at index 2.
    EXPECT_EQ(parent.GetChild(2), &t);
    // A parent may not move under its own child.
    EXPECT_FALSE(parent.SetParent(&t));
    EXPECT_FALSE(parent.SetParent(&parent));
    // The refused calls must also leave the parent as it was, a root.
    EXPECT_EQ(parent.parent(), nullptr);
}

// The world position is kept between reads: every change above it must show at the next read,
// and the kept value must be exactly the one worked out afresh.
TEST_F(SceneTree, WorldPositionFollowsEveryChangeAboveIt) {
    Transform& t = deep->transform();
    t.SetLocalPosition({1, 0, 0});
    t.SetLocalRotation(Quaternion::Euler(10, 20, 30));
    // Each change adds to those before it. From the reparenting on, the chain above t is just
    // second, so the last change acts there.
    const std::function<void()> changes[] = {
        // Its own turn and scale leave its world position as it was, but not its rotation.
        [&] { t.SetLocalRotation(Quaternion::Euler(0, 45, 5)); },
        [&] {
            t.SetLocalScale({2, 2, 2});
        },
        [&] { t.SetRotation(Quaternion::Euler(5, 0, 0)); },
        [&] { x->transform().SetLocalRotation(Quaternion::Euler(15, 0, 25)); },
        [&] {
            root->transform().SetLocalPosition({0, 0, 7});
        },
        [&] { root->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
        [&] {
            x->transform().SetLocalScale({3, 3, 3});
        },
        [&] {
            t.SetLocalPosition({0, 2, 0});
        },
        [&] { t.SetParent(&second->transform(), false); },
        [&] {
            second->transform().SetPosition({-4, 1, 1});
        },
    };
    for (const auto& change : changes) {
        // A sibling read first, so the reader of many meets t's parent chain already looked at.
        Transform& mate = scene.CreateObject("mate", &t.parent()->gameObject()).transform();
        (void)t.position();
        (void)t.rotation();
        (void)mate.position();
        // The reads above have left values to be kept, so a change that failed to drop them would
        // give a stale answer below.
        change();
        // Works the position out from the parent's placement instead of asking t for its own.
        const Vector3 fresh = t.parent()->TransformPoint(t.localPosition());
        // Nearest parent first, as the rotation is worked out.
        Quaternion turned = t.localRotation();
        // A parent's turn is multiplied on the left of what lies below it. Float products depend
        // on their grouping, so this order is needed for the exact comparison that follows.
        for (const Transform* p = t.parent(); p != nullptr; p = p->parent())
            turned = p->localRotation() * turned;
        const Quaternion kept = t.rotation();
        EXPECT_TRUE(kept.x == turned.x && kept.y == turned.y && kept.z == turned.z &&
                    kept.w == turned.w);
        // Made anew after the change, so whatever it remembers between calls belongs to the
        // current tree.
        Transform::Positions many;
        // A cousin read first shares all of t's chain above its parent.
        if (Transform* above = t.parent()->parent()) {
            SceneObject& uncle = scene.CreateObject("uncle", &above->gameObject());
            (void)many(scene.CreateObject("cousin", &uncle).transform());
        }
        (void)many(mate);
        const Vector3 read = many(t);
        EXPECT_EQ(read.x, fresh.x);
        EXPECT_EQ(read.y, fresh.y);
        EXPECT_EQ(read.z, fresh.z);
        EXPECT_EQ(t.position().x, fresh.x);
        // A child made after the read starts from its parent's current place.
        SceneObject& child = scene.CreateObject("child", deep);
        ExpectNear(child.transform().position(), read);
    }
}

// An unturned parent is passed over in the world rotation only where the full product, nearest
// parent first, gives the very same bits: a -0, an infinity or a NaN in the product is turned
// by it all the same. Each rotation is read once before the change, so a kept one must go.
TEST_F(SceneTree, WorldRotationIsTheFullProductBitForBit) {
    // Comparing floats with == would take -0 for 0 and find a NaN unequal to itself, so the raw
    // bits are compared.
    const auto bits = [](Quaternion q) {
        return std::array<uint32_t, 4>{std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y),
                                       std::bit_cast<uint32_t>(q.z), std::bit_cast<uint32_t>(q.w)};
    };
    // The first three are equal under ==, yet their zeros differ in sign, and that can show in the
    // sign of a zero in the product.
    const Quaternion above[] = {Quaternion::Identity(),
                                {-0.f, -0.f, -0.f, 1},
                                {0, -0.f, 0, 1},
                                Quaternion::Euler(0, 30, 0)};
    const Quaternion own[] = {
        Quaternion::Euler(10, 20, 30), {-0.f, 0.6f, 0, 0.8f}, {0, 0, 0, -0.f},
        {INFINITY, 0, 0, 1},           {NAN, 0, 0, 1},        Quaternion::Identity()};
    // Runs 4 x 4 x 6 = 96 combinations, so a parent that changes nothing is met at the top, in the
    // middle and in both places.
    for (const Quaternion r : above) {
        for (const Quaternion m : above) {
            for (const Quaternion o : own) {
                (void)deep->transform().rotation();
                root->transform().SetLocalRotation(r);
                x->transform().SetLocalRotation(m);
                deep->transform().SetLocalRotation(o);
                // Grouped from the nearest parent outwards; (r * m) * o could differ in the last
                // bits.
                const Quaternion full = r * (m * o);
                EXPECT_EQ(bits(deep->transform().rotation()), bits(full))
                    << r.x << " " << m.y << " " << o.x << " " << o.w;
                EXPECT_EQ(bits(x->transform().rotation()), bits(r * m));
            }
        }
    }
    // Moving an ancestor leaves the kept rotation, which is still the product.
    const Quaternion before = deep->transform().rotation();
    root->transform().SetLocalPosition({4, 5, 6});
    root->transform().SetLocalScale({2, 2, 2});
    EXPECT_EQ(bits(deep->transform().rotation()), bits(before));
}

TEST_F(SceneTree, PointsAndDirectionsConvertBothWays) {
    // Parent and child both have an uneven scale and a turn, so a step left out or taken in the
    // wrong order changes the result.
    Transform& a = root->transform();
    a.SetLocalPosition({3, -1, 2});
    a.SetLocalRotation(Quaternion::Euler(30, 45, 10));
    a.SetLocalScale({2, 1, 0.5f});
    Transform& b = x->transform();
    b.SetLocalPosition({0, 4, 1});
    b.SetLocalRotation(Quaternion::Euler(0, -60, 20));
    b.SetLocalScale({1, 3, 1});

    const Vector3 samples[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 7}, {-3, 3, -3}};
    // Built once b and its parent are placed, and used before either changes again.
    const Transform::InversePoints toB(b);
    for (Vector3 p : samples) {
        // Undoing the turns once for many points gives exactly the per-point result.
        const Vector3 once = toB(p);
        const Vector3 each = b.InverseTransformPoint(p);
        EXPECT_TRUE(once.x == each.x && once.y == each.y && once.z == each.z);
        ExpectNear(b.InverseTransformPoint(b.TransformPoint(p)), p);
        ExpectNear(b.InverseTransformDirection(b.TransformDirection(p)), p);
        ExpectNear(b.InverseTransformVector(b.TransformVector(p)), p);
        // The matrix must describe the same mapping as the step-by-step conversion.
        ExpectNear(b.TransformPoint(p), b.localToWorldMatrix().MultiplyPoint3x4(p));
        // Spells out one level: scale by b, turn by b, move by b, then let the parent do the rest.
        ExpectNear(
            b.TransformPoint(p),
            a.TransformPoint(b.localPosition() + b.localRotation() * Scale(b.localScale(), p)));
    }
    // Directions ignore scale and position.
    ExpectNear(b.TransformDirection(Vector3::Forward()), b.rotation() * Vector3::Forward());
    // The scales on both levels would stretch the vector if they were applied.
    EXPECT_NEAR(Length(b.TransformDirection({0, 0, 1})), 1.f, 1e-5f);

    // Setting a world position has to work back through the parent's move, turn and scale for the
    // same value to be read again.
    b.SetPosition({5, 5, 5});
    ExpectNear(b.position(), {5, 5, 5});
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    b.SetRotation(q);
    EXPECT_TRUE(SameRotation(b.rotation(), q));
}

TEST(SceneManager, LoadsBetweenFramesAndKeepsPersistentObjects) {
    Engine engine;
    Scene& scene = engine.scene();
    SceneManager& scenes = engine.scenes();
    scenes.SetBuildList({
        [](Scene& s) { s.CreateObject("first"); },
        [](Scene& s) { s.CreateObject("second"); },
    });
    std::vector<int> loaded;
    // Registered before the first load, so the list records both that one and the later one.
    scenes.OnSceneLoaded([&](int index) { loaded.push_back(index); });

    ASSERT_TRUE(engine.LoadNow(0));
    SceneObject& keeper = scene.CreateObject("keeper");
    // Marked before the second load, which would otherwise destroy keeper along with first.
    scene.MarkPersistent(&keeper);
    Ref<SceneObject> keep(&keeper);
    Ref<SceneObject> first(scene.FindByName("first"));

    {
        ScopedLogCapture capture;
        // The list has two entries, so 7 is refused and logged once. It leaves nothing pending and
        // is absent from the loaded list at the end.
        EXPECT_FALSE(scenes.Load(7));
        EXPECT_EQ(capture->CountContaining("scene build index 7"), 1);
    }
    ASSERT_TRUE(scenes.Load(1));
    EXPECT_EQ(scenes.activeIndex(), 0);
    EXPECT_TRUE(first);  // nothing happens before the frame ends
    // The accepted load takes place within this call.
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(scenes.activeIndex(), 1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(keep);
    EXPECT_NE(scene.FindByName("second"), nullptr);
    // These are keeper, carried over, and second, newly built.
    EXPECT_EQ(scene.objectCount(), 2u);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
}

TEST(SceneManager, ABuildListIsChosenWholeNotAppendedTo) {
    Engine engine;
    SceneManager& scenes = engine.scenes();
    scenes.SetBuildList({[](Scene& s) { s.CreateObject("a0"); }, [](Scene&) {}});
    ASSERT_TRUE(engine.LoadNow(1));
    scenes.SetBuildList({[](Scene& s) { s.CreateObject("b0"); }});
    // One, not three: the new list takes the place of the old.
    EXPECT_EQ(scenes.sceneCount(), 1);
    ScopedLogCapture capture;
    // Index 1 was valid under the old list and is the scene now loaded, but the range is that of
    // the new list. The capture above takes the message this refusal logs.
    EXPECT_FALSE(scenes.Load(1));
    ASSERT_TRUE(engine.LoadNow(0));
    // Index 0 now means the new list's builder, so b0 is made and a0 is not.
    EXPECT_NE(engine.scene().FindByName("b0"), nullptr);
    EXPECT_EQ(engine.scene().FindByName("a0"), nullptr);
}

}  // namespace
