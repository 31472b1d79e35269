#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/scene/SceneObject.h"

namespace engine {

using detail::BodyKind;
using detail::BodyOf;
using detail::ContactEvent;
using detail::FromBt;
using detail::PhysicsBody;
using detail::Touch;

namespace {

// Solid contacts count from this close: resting bodies hover about the surface, and a
// touch must not flicker into a new contact every few steps.
constexpr float kSolidTouch = 0.01f;

Vector3 VelocityOf(const PhysicsBody& body) {
    switch (body.kind) {
        case BodyKind::Dynamic:
            return body.velocityBeforeStep;
        case BodyKind::Kinematic:
            return FromBt(body.rigid->getLinearVelocity());
        case BodyKind::Static:
            break;
    }
    return {};
}

// Calls fn on every live component of self's object, then of its Rigidbody's object when
// that is another one. Each call is preceded by a check, since any handler may destroy
// either collider, its own object or the other one; a destroyed collider ends the report.
template <class Fn>
void Tell(const Ref<Collider>& self, const Ref<Collider>& other, Fn&& fn) {
    Collider* s = self.get();
    if (s == nullptr || other.get() == nullptr)
        return;
    const Rigidbody* rb = s->attachedRigidbody();
    const Ref<SceneObject> objects[2] = {
        Ref<SceneObject>(&s->gameObject()),
        Ref<SceneObject>(rb != nullptr && &rb->gameObject() != &s->gameObject() ? &rb->gameObject()
                                                                                : nullptr)};
    for (const Ref<SceneObject>& target : objects) {
        SceneObject* o = target.get();
        if (o == nullptr)
            continue;
        // Components added by a handler hear from the next contact on.
        const size_t count = o->components().size();
        for (size_t i = 0; i < count; ++i) {
            Collider* sc = self.get();
            Collider* oc = other.get();
            if (sc == nullptr || oc == nullptr)
                return;
            if (target.get() == nullptr)
                break;
            Component& c = *o->components()[i];
            if (c.isActiveAndEnabled())
                fn(c, *sc, *oc);
        }
    }
}

}  // namespace

void PhysicsWorld::CollectContacts() {
    Impl& w = *impl_;
    // Pairs with a trigger were noted during the step; the solid ones are in the manifolds.
    const int manifolds = w.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0)
            continue;
        const PhysicsBody* a = BodyOf(m->getBody0());
        const PhysicsBody* b = BodyOf(m->getBody1());
        if (a == nullptr || b == nullptr)
            continue;
        // A trigger on a mesh comes here too, and counts only a true overlap: a manifold
        // also keeps points of shapes that are near but apart.
        float deepest = a->trigger || b->trigger ? 0.f : kSolidTouch;
        int chosen = -1;
        for (int p = 0; p < points; ++p) {
            const float d = m->getContactPoint(p).getDistance();
            if (d <= deepest) {
                deepest = d;
                chosen = p;
            }
        }
        if (chosen >= 0)
            w.touching.push_back({detail::PairKey(a->serial, b->serial), a, b, m, chosen});
    }
    std::sort(w.touching.begin(), w.touching.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });

    // Both lists are sorted: what is touching now and was not before has just begun.
    size_t before = 0;
    uint64_t last = 0;
    for (const Touch& t : w.touching) {
        if (t.key == last)
            continue;
        last = t.key;
        while (before < w.touchingBefore.size() && w.touchingBefore[before] < t.key)
            ++before;
        if (before < w.touchingBefore.size() && w.touchingBefore[before] == t.key)
            continue;

        const PhysicsBody& a = *t.a;
        const PhysicsBody& b = *t.b;
        ContactEvent& e = w.events.emplace_back();
        e.a = Ref<Collider>(a.collider);
        e.b = Ref<Collider>(b.collider);
        e.serialA = a.serial;
        e.serialB = b.serial;
        e.trigger = a.trigger || b.trigger;
        // A trigger tells its own object; the other side hears it only when it moves.
        e.aHears = !e.trigger || a.trigger || a.rigidbody != nullptr;
        e.bHears = !e.trigger || b.trigger || b.rigidbody != nullptr;
        if (e.trigger)
            continue;
        const btManifoldPoint& p = t.manifold->getContactPoint(t.point);
        e.pointOnA = FromBt(p.getPositionWorldOnA());
        e.pointOnB = FromBt(p.getPositionWorldOnB());
        e.normalOnB = FromBt(p.m_normalWorldOnB);
        e.velocityA = VelocityOf(a);
        e.velocityB = VelocityOf(b);
    }

    w.touchingBefore.clear();
    last = 0;
    for (const Touch& t : w.touching) {
        if (t.key != last)
            w.touchingBefore.push_back(t.key);
        last = t.key;
    }
}

void PhysicsWorld::DispatchContacts() {
    auto& events = impl_->events;
    const auto stillIn = [](const Ref<Collider>& collider, uint32_t serial) {
        const Collider* c = collider.get();
        return c != nullptr && c->serial_ == serial;
    };
    for (size_t i = 0; i < events.size(); ++i) {
        const ContactEvent& e = events[i];
        // Taken out (or destroyed) by a handler of an earlier contact of this step.
        if (!stillIn(e.a, e.serialA) || !stillIn(e.b, e.serialB))
            continue;
        if (e.trigger) {
            const auto trigger = [](Component& c, Collider&, Collider& other) {
                c.OnTriggerContact(other);
            };
            if (e.aHears)
                Tell(e.a, e.b, trigger);
            if (e.bHears)
                Tell(e.b, e.a, trigger);
            continue;
        }
        Tell(e.a, e.b, [&e](Component& c, Collider& self, Collider& other) {
            c.OnSolidContact(
                Contact{&other, &self, e.pointOnB, e.normalOnB, e.velocityA - e.velocityB});
        });
        Tell(e.b, e.a, [&e](Component& c, Collider& self, Collider& other) {
            c.OnSolidContact(
                Contact{&other, &self, e.pointOnA, -e.normalOnB, e.velocityB - e.velocityA});
        });
    }
    events.clear();
}

}  // namespace engine
