#include "content/Effects.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "content/Assets.h"
#include "engine/Engine.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticlePresets.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "game/combat/Bullet.h"
#include "game/combat/ExplodingProjectile.h"
#include "game/combat/GunHolder.h"
#include "game/combat/TrapObject.h"
#include "game/core/AutoFalse.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"

namespace content {

namespace {

using engine::Color;
using engine::EmitterSettings;
using engine::SceneObject;
using engine::Vector3;

// A bit of brass or lead thrown by a shot: it flies off with its kick, falls, lands `floorDrop`
// below where it was born and lies there, then goes. No physics body: there may be dozens, and
// nothing needs to touch them.
class Ballistic final : public engine::Component {
  public:
    // In the object's own axes at birth: x to its right, y up, z along its forward.
    Vector3 kick;
    float gravity = 9.81f;
    float floorDrop = 1.3f;
    // Degrees a second about its own x axis while it flies.
    float spin = 0.f;
    float lifetime = 1.f;

    void OnStart() override {
        const engine::Transform& t = transform();
        engine::Random& random = engine().random();
        velocity_ = t.right() * kick.x + t.up() * kick.y + t.forward() * kick.z;
        // No two cases fly quite alike.
        velocity_ = velocity_ * random.Range(0.85f, 1.15f);
        floor_ = t.position().y - floorDrop;
    }

    void OnFrame() override {
        const float dt = engine().clock().deltaTime();
        age_ += dt;
        if (age_ >= lifetime) {
            scene().Destroy(&gameObject());
            return;
        }
        engine::Transform& t = transform();
        Vector3 p = t.position();
        if (p.y <= floor_)
            return;
        velocity_.y -= gravity * dt;
        p = p + velocity_ * dt;
        if (p.y <= floor_)
            p.y = floor_;
        t.SetPosition(p);
        if (spin != 0.f) {
            // The frame time rarely changes, and with it the step of the spin.
            const float step = spin * dt;
            if (!turned_ || std::bit_cast<uint32_t>(step) != std::bit_cast<uint32_t>(step_)) {
                turned_ = true;
                step_ = step;
                turn_ = engine::Quaternion::Euler(step, 0, 0);
            }
            t.SetLocalRotation(t.localRotation() * turn_);
        }
    }

  private:
    Vector3 velocity_;
    // The last spin step and its turn, once there is one.
    bool turned_ = false;
    float step_ = 0.f;
    engine::Quaternion turn_;
    float floor_ = 0.f;
    float age_ = 0.f;
};

// Sparks where a pooled shot struck its mark. The mark takes the shot out of the air itself
// (the runner or an enemy puts it away on contact), so the shot looks round when it is put
// away: a mark within reach means it struck home, anything else (flying out of the fight, the
// finish clearing the runner's bullets) leaves no spark.
class SparkOnHit final : public engine::Component {
  public:
    engine::Template spark;
    // True for enemy shots (their mark is the runner), false for the runner's bullets.
    bool aimsAtRunner = true;
    static constexpr float kReach = 1.6f;

    void OnFrame() override { flying_ = true; }

    void OnDeactivate() override {
        // Going with its scene (or for good) is no hit.
        if (!flying_ || destroyed())
            return;
        flying_ = false;
        const Vector3 at = transform().position();
        if (!StruckHome(at))
            return;
        engine::SceneObject& copy = scene().Instantiate(spark, at, transform().rotation());
        // The emitter removes itself when done; this is its backstop.
        scene().Destroy(&copy, 2.0);
    }

  private:
    bool StruckHome(Vector3 at) const {
        if (aimsAtRunner) {
            const game::PlayerController* runner = game::PlayerController::instance.get();
            return runner != nullptr &&
                   engine::Distance(runner->transform().position() + Vector3{0, 1.f, 0}, at) <
                       kReach;
        }
        for (const engine::Ref<game::TrapObject>& ref : game::TrapObject::All()) {
            const game::TrapObject* t = ref.get();
            if (t != nullptr &&
                engine::Distance(t->transform().position() + Vector3{0, 1.f, 0}, at) < kReach)
                return true;
        }
        return false;
    }

    bool flying_ = false;
};

// A flare at the runner's muzzle each time one of its bullets leaves it. The pool makes each
// bullet active for a moment when it fills; only activations after that are shots.
class FlashOnFire final : public engine::Component {
  public:
    engine::Template flash;

    void OnActivate() override {
        if (!primed_ || destroyed())
            return;
        if (!gun_)
            gun_ = scene().FindObjectOfType<game::GunHolder>();
        const game::GunHolder* gun = gun_.get();
        engine::SceneObject* muzzle = gun != nullptr ? gun->ShellExtrutor.get() : nullptr;
        if (muzzle == nullptr)
            return;
        // Below the muzzle, so the flare runs along with the runner.
        engine::SceneObject& copy = scene().Instantiate(flash, &muzzle->transform());
        scene().Destroy(&copy, 1.0);
    }
    void OnDeactivate() override { primed_ = true; }

  private:
    bool primed_ = false;
    engine::Ref<game::GunHolder> gun_;
};

std::shared_ptr<engine::Material> Glow(const char* name, Color color) {
    auto m = SharedAssets().Material(name, color);
    m->unlit = true;
    return m;
}

SceneObject& Emitter(engine::Scene& scene, SceneObject* parent, const char* name,
                     const EmitterSettings& settings) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.AddComponent<engine::ParticleEmitter>().settings = settings;
    return o;
}

// Sparks are blended over the scene, not added to it: one that fades out all the way turns a
// muddy brown over the asphalt on its way, so they end still bright, half seen through.
constexpr float kTailAlpha = 0.35f;

// A short streak of sparks left behind a moving shot.
EmitterSettings Trail(Color head, Color tail, float size, float rate) {
    EmitterSettings s;
    s.maxParticles = 16;
    s.rate = rate;
    s.loop = true;
    s.duration = 1.f;
    s.lifetime = {0.12f, 0.2f};
    s.speed = {0.f, 0.3f};
    s.spreadAngle = 180.f;
    s.startSize = size;
    s.endSize = size * 0.2f;
    s.startColor = head;
    s.endColor = tail;
    return s;
}

// What every pooled shot carries: it goes back to the pool once it has flown out of the
// fight, so a shot that strikes nothing does not hold its entry for ever.
void PutAwayWhenFar(SceneObject& shot) {
    shot.AddComponent<game::AutoFalse>().Time = kShotReach;
}

// `reach` is the collider's radius, `radius` the glowing core's.
SceneObject& Shot(engine::Scene& scene, const char* name, float radius, float reach, Color core,
                  Color glow, float trailSize) {
    Assets& a = SharedAssets();
    SceneObject& shot = scene.CreateObject(name);
    shot.SetTag(std::string(game::tags::FX));
    auto& body = shot.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    // Its reach is wider than it looks, as a game's shots are: a shot aimed where the runner
    // stood still finds it a stride on, half a lane aside.
    shot.AddComponent<engine::SphereCollider>(reach);
    auto& flight = shot.AddComponent<game::ExplodingProjectile>();
    flight.impactTemplate = Impact();
    flight.explosionTemplate = Explosion();
    PutAwayWhenFar(shot);
    // A hot core in a coloured halo: seen from far down the road.
    AddPart(scene, &shot.transform(), "core", a.sphere, Glow("fx shot core", core), {},
            Vector3::One() * (radius * 2.f));
    // See-through, so the white-hot core shows inside it; drawn out behind along the flight.
    AddPart(scene, &shot.transform(), "halo", a.sphere,
            Glow("fx shot halo", Color{glow.r, glow.g, glow.b, 0.5f}), {0, 0, -0.12f},
            {radius * 3.2f, radius * 3.2f, radius * 5.5f});
    shot.AddComponent<SparkOnHit>().spark = Impact();
    SceneObject& trail = Emitter(
        scene, &shot, "trail",
        Trail(glow, Color{glow.r, glow.g * 0.8f + 0.2f, 0.3f, kTailAlpha}, trailSize, 70.f));
    flight.particleKillGroup = &trail;
    return shot;
}

}  // namespace

engine::Template RunnerBullet() {
    return engine::Template("Bullet", [](engine::Scene& scene) -> SceneObject& {
        Assets& a = SharedAssets();
        SceneObject& bullet = scene.CreateObject("Bullet");
        bullet.SetTag(std::string(game::tags::Bullet));
        bullet.AddComponent<game::Bullet>();
        // Kinematic: moved by its transform and still met by the enemies' triggers.
        bullet.AddComponent<engine::Rigidbody>().SetKinematic(true);
        bullet.AddComponent<engine::SphereCollider>(0.18f);
        PutAwayWhenFar(bullet);
        auto& spark = bullet.AddComponent<SparkOnHit>();
        spark.spark = Impact();
        spark.aimsAtRunner = false;
        bullet.AddComponent<FlashOnFire>().flash = MuzzleFlash(Gun::Pistol);
        // Long, thick and solid: a see-through glow turns khaki over the asphalt, and a bullet
        // 25 units down the road must still read.
        AddPart(scene, &bullet.transform(), "tracer", a.box,
                Glow("fx tracer", Color::FromBytes(255, 240, 110, 255)), {}, {0.14f, 0.14f, 1.3f});
        Emitter(scene, &bullet, "trail",
                Trail(Color::FromBytes(255, 230, 130, 230), Color{1.f, 0.75f, 0.3f, kTailAlpha},
                      0.1f, 45.f));
        return bullet;
    });
}

engine::Template EnemyShot() {
    return engine::Template("EnemyShot", [](engine::Scene& scene) -> SceneObject& {
        return Shot(scene, "EnemyShot", 0.16f, 0.325f, Color::FromBytes(255, 240, 150, 255),
                    Color::FromBytes(255, 110, 20, 255), 0.18f);
    });
}

engine::Template FinalShot() {
    return engine::Template("FinalShot", [](engine::Scene& scene) -> SceneObject& {
        return Shot(scene, "FinalShot", 0.22f, 0.55f, Color::FromBytes(255, 250, 220, 255),
                    Color::FromBytes(255, 150, 30, 255), 0.3f);
    });
}

engine::Template MuzzleFlash(Gun gun) {
    return engine::Template("MuzzleFlash", [gun](engine::Scene& scene) -> SceneObject& {
        EmitterSettings s = engine::ParticlePresets::MuzzleFlash();
        // Long and big enough to catch the eye on a phone from across the fight, still gone
        // in a blink; hot yellow rather than white, which reads as a pale blot.
        s.burst = 12;
        s.lifetime = {0.08f, 0.2f};
        s.startSize = 0.55f;
        s.endSize = 0.1f;
        s.startColor = {1.f, 0.9f, 0.4f, 1.f};
        s.endColor = {1.f, 0.6f, 0.15f, kTailAlpha};
        if (gun == Gun::Shotgun) {
            s.burst = 16;
            s.spreadAngle = 30.f;
            s.startSize = 0.7f;
        } else if (gun == Gun::Pistol) {
            // The runner's, a few units from the camera: a big one would blot out its arm.
            s.burst = 10;
            s.startSize = 0.3f;
            s.endSize = 0.06f;
        }
        return Emitter(scene, nullptr, "MuzzleFlash", s);
    });
}

engine::Template Shell() {
    return engine::Template("Shell", [](engine::Scene& scene) -> SceneObject& {
        Assets& a = SharedAssets();
        // One object each: a shot throws out several of these, and every object made or
        // removed costs the scene a walk.
        SceneObject& shell = AddPart(scene, nullptr, "Shell", a.cylinder,
                                     a.Material("prop gold", Color::FromBytes(250, 205, 60, 255)),
                                     {}, {0.05f, 0.12f, 0.05f});
        auto& fall = shell.AddComponent<Ballistic>();
        // Out to the right and up, a little back.
        fall.kick = {2.2f, 2.4f, -0.4f};
        fall.spin = 900.f;
        fall.lifetime = 1.2f;
        return shell;
    });
}

engine::Template Pellet() {
    return engine::Template("Pellet", [](engine::Scene& scene) -> SceneObject& {
        Assets& a = SharedAssets();
        SceneObject& pellet = AddPart(scene, nullptr, "Pellet", a.sphere,
                                      Glow("fx pellet", Color::FromBytes(255, 210, 120, 255)), {},
                                      {0.08f, 0.08f, 0.22f});
        auto& flight = pellet.AddComponent<Ballistic>();
        flight.kick = {0.f, 0.f, 24.f};
        flight.gravity = 4.f;
        flight.floorDrop = 1.4f;
        flight.lifetime = 0.45f;
        return pellet;
    });
}

engine::Template Impact() {
    return engine::Template("Impact", [](engine::Scene& scene) -> SceneObject& {
        EmitterSettings s = engine::ParticlePresets::Impact();
        // Hot sparks that stay bright to their end: a hit must read at a glance. Small and
        // fast, so they fly apart as sparks at once instead of sitting in one pale blot, and
        // orange enough to stand out from the gold of the coins.
        s.burst = 24;
        s.lifetime = {0.2f, 0.45f};
        s.speed = {5.f, 10.f};
        s.startSize = 0.26f;
        s.endSize = 0.08f;
        s.startColor = {1.f, 0.8f, 0.25f, 1.f};
        s.endColor = {1.f, 0.4f, 0.1f, kTailAlpha};
        return Emitter(scene, nullptr, "Impact", s);
    });
}

engine::Template Explosion() {
    return engine::Template("Explosion", [](engine::Scene& scene) -> SceneObject& {
        EmitterSettings s = engine::ParticlePresets::Explosion();
        // A shot's blast, not a car's.
        s.burst = 20;
        s.maxParticles = 24;
        s.startSize = 0.35f;
        s.endSize = 0.8f;
        return Emitter(scene, nullptr, "Explosion", s);
    });
}

}  // namespace content
