#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"

namespace physicstest {

constexpr float kStep = 0.02f;

// Notes every contact its object hears; the hooks let a test act inside the dispatch.
class Listener : public engine::Component {
  public:
    struct Solid {
        std::string other;
        engine::Vector3 point;
        engine::Vector3 normal;
        engine::Vector3 relativeVelocity;
    };
    void OnTriggerContact(engine::Collider& other) override {
        triggers.push_back(other.gameObject().name());
        if (onTrigger)
            onTrigger(other);
    }
    void OnSolidContact(const engine::Contact& c) override {
        solids.push_back({c.other->gameObject().name(), c.point, c.normal, c.relativeVelocity});
        if (onSolid)
            onSolid(c);
    }
    std::vector<std::string> triggers;
    std::vector<Solid> solids;
    std::function<void(engine::Collider&)> onTrigger;
    std::function<void(const engine::Contact&)> onSolid;
};

// An engine with a world provided, stepped one 50 Hz step per frame.
class PhysicsScene : public ::testing::Test {
  protected:
    PhysicsScene() {
        engine.AddSystem(&world);
        engine.Provide<engine::PhysicsWorld>(&world);
    }
    ~PhysicsScene() override {
        engine.Provide<engine::PhysicsWorld>(nullptr);
        engine.RemoveSystem(&world);
    }

    engine::SceneObject& Place(const std::string& name, engine::Vector3 position,
                               engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = scene.CreateObject(name, parent);
        o.transform().SetPosition(position);
        return o;
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            engine.Frame(kStep);
    }

    engine::Engine engine;
    // After the engine, so it goes first and lets go of the colliders still in it.
    engine::PhysicsWorld world;
    engine::Scene& scene = engine.scene();
};

}  // namespace physicstest
