/*
 * Builds the shop's showroom out of simple shapes, all under one room object that is moved far
 * below the road and turned towards the sun. Positions are therefore in the room's own space: the
 * floor's top is y = 0, the back wall is at negative z, and the model and the camera face each
 * other along z. The model, its camera and the components to switch on with the shop are returned
 * in a Showroom. The camera starts inactive and those components disabled, so the caller must turn
 * them on when the shop opens.
 */
#include "content/ShopRoom.h"

#include <cmath>

#include "content/Assets.h"
#include "content/Figures.h"
#include "content/ShopWardrobe.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "game/core/Tags.h"
#include "game/ui/PlayerOutfit.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector3;

// Far enough below the road that the run's camera (400 units of view, fog from 80) never
// draws it, and the shop's camera never sees the road.
constexpr Vector3 kShowroomPlace{0.f, -2000.f, 0.f};
// Shared by the stand, its glowing rim and the model's spot, so the feet stay on the stand when
// the height changes.
constexpr float kStandHeight = 0.16f;

// The model turns a little to each side, so the clothes show their depth.
class Sway final : public engine::Component {
  public:
    // Swings the yaw between -16 and 16 degrees, one full swing taking 2π / 0.7, about 9 seconds.
    // It replaces the whole local rotation every frame, so a lasting turn of the model belongs on
    // its parent, the "model spot".
    void OnFrame() override {
        time_ += engine().clock().deltaTime();
        transform().SetLocalRotation(
            engine::Quaternion::Euler(0.f, 16.f * std::sin(time_ * 0.7f), 0.f));
    }

  private:
    float time_ = 0.f;
};

std::shared_ptr<engine::Material> Paint(const char* name, Color color) {
    return SharedAssets().Material(name, color);
}

// Marks the material unlit, so it keeps its full colour whatever the sun's direction; used for the
// parts meant to look like light sources.
std::shared_ptr<engine::Material> Light(const char* name, Color color) {
    auto m = SharedAssets().Material(name, color);
    m->unlit = true;
    return m;
}

engine::SceneObject& Prop(engine::Scene& scene, engine::SceneObject& parent,
                          const engine::SharedMesh& mesh, std::shared_ptr<engine::Material> m,
                          Vector3 at, Vector3 size) {
    return AddPart(scene, &parent.transform(), "showroom", mesh, std::move(m), at, size);
}

// A rail of hanging shirts in many colours, seen end-on beside the model.
void Rack(engine::Scene& scene, engine::SceneObject& room, float x) {
    const Assets& a = SharedAssets();
    auto chrome = Paint("showroom chrome", Color::FromBytes(200, 205, 215, 255));
    Prop(scene, room, a.cylinder, chrome, {x, 1.05f, -0.9f}, {0.04f, 2.1f, 0.04f});
    Prop(scene, room, a.box, chrome, {x, 2.05f, -0.2f}, {0.04f, 0.04f, 1.5f});
    const Color shirts[] = {Color::FromBytes(220, 45, 50, 255), Color::FromBytes(40, 170, 80, 255),
                            Color::FromBytes(245, 190, 40, 255), Color::FromBytes(30, 80, 210, 255),
                            Color::FromBytes(120, 40, 170, 255)};
    // The shirts hang at z = -0.8 to 0.4, inside the rail's span of -0.95 to 0.55, and their tops
    // at 2.02 end just under it. The rack on the right starts two colours further on, with the
    // yellow shirt, so the two sides don't mirror each other.
    for (int i = 0; i < 5; ++i) {
        const float z = -0.8f + 0.3f * static_cast<float>(i);
        Prop(scene, room, a.box, Paint("showroom shirt", shirts[(i + (x > 0 ? 2 : 0)) % 5]),
             {x, 1.62f, z}, {0.5f, 0.8f, 0.06f});
    }
}

// Shelves on the back wall with hat boxes in the shop's colours.
void Shelves(engine::Scene& scene, engine::SceneObject& room, float x) {
    const Assets& a = SharedAssets();
    auto wood = Paint("showroom shelf", Color::FromBytes(235, 225, 210, 255));
    const Color boxes[] = {Color::FromBytes(255, 120, 160, 255),
                           Color::FromBytes(90, 200, 230, 255),
                           Color::FromBytes(255, 206, 60, 255)};
    for (int row = 0; row < 1; ++row) {
        const float y = 2.4f + 0.62f * static_cast<float>(row);
        Prop(scene, room, a.box, wood, {x, y, -1.62f}, {1.3f, 0.05f, 0.34f});
        // Three boxes centred on the shelf, 0.4 apart: for x = -1.6 they stand at -2.0, -1.6 and
        // -1.2. Adding the row to k shifts the colours from one shelf to the next.
        for (int k = 0; k < 3; ++k) {
            const float bx = x - 0.4f + 0.4f * static_cast<float>(k);
            Prop(scene, room, a.cylinder, Paint("showroom hatbox", boxes[(k + row) % 3]),
                 {bx, y + 0.17f, -1.62f}, {0.3f, 0.3f, 0.3f});
        }
    }
}

}  // namespace

// Builds the room from the back to the front, then the model, then the camera. The yaw is worked
// out once here, so the scene's light direction must be set before this call; a later change
// doesn't turn the room.
Showroom BuildShowroom(engine::Scene& scene) {
    const Assets& a = SharedAssets();
    Showroom parts;
    engine::SceneObject& room = scene.CreateObject("Showroom");
    room.transform().SetPosition(kShowroomPlace);
    // The model faces where the sun comes from, so its front is lit.
    float yaw = 180.f;
    if (const auto* settings =
            scene.engine() != nullptr ? scene.engine()->Find<engine::RenderSettings>() : nullptr) {
        const Vector3 toSun = -settings->lightDirection;
        // With the sun straight overhead there is no horizontal direction to turn to, so the yaw
        // stays at 180. Otherwise atan2 takes x first, because yaw 0 looks along z: a sun towards
        // +x gives atan2(1, 0), which is 90 degrees.
        if (std::abs(toSun.x) + std::abs(toSun.z) > 1e-3f)
            yaw = std::atan2(toSun.x, toSun.z) * 57.29578f;
    }
    room.transform().SetRotation(engine::Quaternion::Euler(0.f, yaw, 0.f));

    // The box is 0.1 thick and centred at -0.05, which puts its top at 0. It runs from z = -2 to
    // 10, past the camera at 8.3.
    Prop(scene, room, a.box, Paint("showroom floor", Color::FromBytes(130, 88, 66, 255)),
         {0, -0.05f, 4.f}, {9.f, 0.1f, 12.f});
    Prop(scene, room, a.cylinder, Paint("showroom rug", Color::FromBytes(200, 50, 80, 255)),
         {0, 0.005f, 0}, {2.6f, 0.01f, 2.6f});
    Prop(scene, room, a.box, Paint("showroom wall", Color::FromBytes(120, 190, 200, 255)),
         {0, 2.5f, -1.9f}, {7.f, 5.f, 0.2f});
    // Panels 1.3 wide at a spacing of 1.6 leave strips of wall 0.3 wide between them. They start
    // at the wall's front face, z = -1.8, and stand out 0.04.
    for (float x : {-2.4f, -0.8f, 0.8f, 2.4f})
        Prop(scene, room, a.box, Paint("showroom panel", Color::FromBytes(150, 212, 220, 255)),
             {x, 2.1f, -1.78f}, {1.3f, 3.6f, 0.04f});
    // A strip of light along the wall, a stand that glows, and a soft beam from above.
    Prop(scene, room, a.box, Light("showroom neon", Color::FromBytes(255, 120, 200, 255)),
         {0, 3.95f, -1.76f}, {6.f, 0.07f, 0.04f});
    // Parts are placed by their centre, so half the height sets the stand's foot on the floor.
    Prop(scene, room, a.cylinder, Paint("showroom stand", Color::FromBytes(248, 248, 252, 255)),
         {0, kStandHeight * 0.5f, 0}, {1.3f, kStandHeight, 1.3f});
    // A little wider than the stand, so it shows as a rim 0.04 wide around the top edge.
    Prop(scene, room, a.cylinder, Light("showroom glow", Color::FromBytes(255, 225, 120, 255)),
         {0, kStandHeight - 0.02f, 0}, {1.38f, 0.04f, 1.38f});
    // An alpha of 0.14 leaves the model visible through the beam, which reaches from about the
    // stand's top to y = 4.05.
    auto beam = Light("showroom beam", Color(1.f, 0.96f, 0.8f, 0.14f));
    Prop(scene, room, a.cone, beam, {0, 2.1f, 0}, {1.5f, 3.9f, 1.5f});
    Rack(scene, room, -1.35f);
    Rack(scene, room, 1.35f);
    Shelves(scene, room, -1.6f);
    Shelves(scene, room, 1.6f);

    // Carries the stand's height, which leaves the model's own local rotation free for Sway.
    engine::SceneObject& spot = scene.CreateObject("model spot", &room);
    spot.transform().SetLocalPosition({0, kStandHeight, 0});
    engine::SceneObject& model =
        BuildFigure(scene, &spot.transform(), "ShopModel",
                    {Color::FromBytes(240, 200, 170, 255), Color::FromBytes(150, 150, 150, 255),
                     Color::FromBytes(70, 80, 110, 255), Color::FromBytes(120, 110, 100, 255),
                     Color::FromBytes(90, 50, 20, 255)});
    model.SetTag(std::string(game::tags::Shop));
    // Eyes, so the model plainly faces the player.
    if (engine::Transform* head = model.transform().Find("torso/head")) {
        auto ink = Paint("showroom eyes", Color::FromBytes(30, 30, 40, 255));
        for (float x : {-0.06f, 0.06f})
            AddPart(scene, head, "eye", a.sphere, ink, {x, 0.12f, 0.15f}, {0.05f, 0.06f, 0.03f});
    }
    auto& idle = model.AddComponent<engine::Animator>();
    idle.SetController(RunnerController());
    // The casts give the list one element type, since Animator and Sway share only their base.
    // Both are disabled here and handed over, so whoever opens the shop enables them together.
    for (engine::Component* c : {static_cast<engine::Component*>(&idle),
                                 static_cast<engine::Component*>(&model.AddComponent<Sway>())}) {
        c->SetEnabled(false);
        parts.whileOpen.push_back(c);
    }
    auto& outfit = model.AddComponent<game::PlayerOutfit>();
    outfit.Shop = true;
    DressFigure(scene, model, outfit);
    parts.model = &model;

    // As a child of the room the camera turns with the yaw, so the view of the model is the same
    // for any sun direction.
    engine::SceneObject& camera = scene.CreateObject("ShopCamera", &room);
    camera.SetActive(false);
    // Frames the model from its feet to the tip of its tallest hat between the shop screen's
    // top bar and its cards.
    camera.transform().SetLocalPosition({0, 1.2f, 8.3f});
    // The half turn points the camera back along -z at the model, and 6.3 degrees tips it down.
    // Over 8.3 units that drops about 0.92, so the centre of the view meets the model at y = 0.28
    // and leaves the lower screen to the cards.
    camera.transform().SetLocalRotation(engine::Quaternion::Euler(6.3f, 180.f, 0.f));
    auto& lens = camera.AddComponent<engine::Camera>();
    lens.SetFieldOfView(40.f);
    // The back wall is about 10 units from the camera, well within the far plane.
    lens.SetClipPlanes(0.3f, 30.f);
    parts.camera = &camera;
    return parts;
}

}  // namespace content
