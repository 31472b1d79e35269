/*
 * Builds static winter props by hanging scaled primitive meshes under a root object. Piece and
 * Glow each fetch a material by colour and hand it to Place, which picks the mesh through MeshOf,
 * adds the part and then turns it. Each builder makes or is given a root and places its parts in
 * that root's local space, so moving or turning the root carries the whole prop. Houses, pines,
 * snowmen and lamps put one box collider on the root and none on their parts; door leaves and
 * presents get no collider here, which leaves that to their callers.
 */
#include "content/VillageProps.h"

#include <cmath>
#include <string>

#include "content/Assets.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/WorldText.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector3;

const Color kSnow = Color::FromBytes(244, 248, 255, 255);
const Color kWindowLight = Color::FromBytes(255, 214, 120, 255);
const Color kFrame = Color::FromBytes(250, 246, 236, 255);
const Color kPine = Color::FromBytes(34, 96, 64, 255);
const Color kBark = Color::FromBytes(96, 62, 40, 255);
const Color kGold = Color::FromBytes(255, 205, 70, 255);
const Color kStone = Color::FromBytes(150, 150, 160, 255);
// Sine and cosine of 45 degrees. It also sizes the gable: a square of side 5 * 0.7071 = 3.54 has a
// diagonal of 5, so once turned by 45 degrees it spans exactly the house's width.
constexpr float kHalfRoot2 = 0.70710678f;

// Hands back a reference into the shared assets, so no mesh is copied per part. Box leaves the
// switch by break and shares the last return, which also catches a value outside the enum.
const engine::SharedMesh& MeshOf(Shape shape) {
    Assets& a = SharedAssets();
    switch (shape) {
        case Shape::Sphere:
            return a.sphere;
        case Shape::Cylinder:
            return a.cylinder;
        case Shape::Cone:
            return a.cone;
        case Shape::Box:
            break;
    }
    return a.box;
}

// The common end of Piece and Glow. AddPart takes a position and a scale but no rotation, so the
// turn is set afterwards; all three are relative to the parent.
engine::SceneObject& Place(engine::Scene& scene, engine::Transform* parent, const char* name,
                           Shape shape, std::shared_ptr<engine::Material> material,
                           Vector3 position, Vector3 scale, Vector3 euler) {
    engine::SceneObject& part =
        AddPart(scene, parent, name, MeshOf(shape), std::move(material), position, scale);
    part.transform().SetLocalEulerAngles(euler);
    return part;
}

// A window whose local +z points out of the wall; `at` lies on the wall's face and `yaw` turns it
// outward. The layers step forward so that no two front faces share a plane: the frame ends at z
// 0.05, the pane at 0.08 and the bars at 0.12.
void Window(engine::Scene& scene, engine::Transform* wall, Vector3 at, float yaw) {
    engine::SceneObject& w = scene.CreateObject("window", &wall->gameObject());
    w.transform().SetLocalPosition(at);
    w.transform().SetLocalEulerAngles({0, yaw, 0});
    engine::Transform* t = &w.transform();
    Piece(scene, t, "frame", Shape::Box, kFrame, {0, 0, 0.02f}, {1.1f, 1.2f, 0.06f});
    Glow(scene, t, "pane", Shape::Box, kWindowLight, {0, 0, 0.06f}, {0.9f, 1.0f, 0.04f});
    Piece(scene, t, "bar", Shape::Box, kFrame, {0, 0, 0.1f}, {0.07f, 1.0f, 0.04f});
    Piece(scene, t, "bar", Shape::Box, kFrame, {0, 0.05f, 0.1f}, {0.9f, 0.07f, 0.04f});
    Piece(scene, t, "sill", Shape::Box, kFrame, {0, -0.62f, 0.1f}, {1.25f, 0.08f, 0.22f});
    Piece(scene, t, "sill snow", Shape::Box, kSnow, {0, -0.55f, 0.11f}, {1.2f, 0.07f, 0.2f});
}

}  // namespace

engine::SceneObject& Piece(engine::Scene& scene, engine::Transform* parent, const char* name,
                           Shape shape, Color color, Vector3 position, Vector3 scale,
                           Vector3 euler) {
    return Place(scene, parent, name, shape, SharedAssets().Material("village", color), position,
                 scale, euler);
}

// The separate material name keeps the unlit flag off the material Piece asks for under "village"
// in the same colour. kGold needs this: it is a lit door knob in one place and a glowing star in
// another. Setting the flag again on a later call changes nothing.
engine::SceneObject& Glow(engine::Scene& scene, engine::Transform* parent, const char* name,
                          Shape shape, Color color, Vector3 position, Vector3 scale,
                          Vector3 euler) {
    auto material = SharedAssets().Material("village glow", color);
    material->unlit = true;
    return Place(scene, parent, name, shape, std::move(material), position, scale, euler);
}

// Adds its parts straight to the caller's object, which therefore becomes the door itself. Depth
// grows toward +z: the frame's front is at 0.06, the leaf's at 0.10 and the panels' at 0.125, with
// the knob in front of them.
void BuildDoorLeaf(engine::Scene& scene, engine::Transform& at, Color wood) {
    engine::Transform* t = &at;
    Piece(scene, t, "door frame", Shape::Box, kFrame, {0, 1.1f, 0.02f}, {1.4f, 2.25f, 0.08f});
    Piece(scene, t, "door leaf", Shape::Box, wood, {0, 1.02f, 0.06f}, {1.1f, 2.0f, 0.08f});
    for (float y : {0.55f, 1.45f})
        Piece(scene, t, "door panel", Shape::Box, Shade(wood, 0.8f), {0, y, 0.11f},
              {0.8f, 0.6f, 0.03f});
    Piece(scene, t, "knob", Shape::Sphere, kGold, {0.4f, 1.0f, 0.14f}, {0.1f, 0.1f, 0.1f});
}

// Position and yaw go on the root and everything after is in house space, with y 0 at the ground
// and +z through the front. The house is returned so that the caller can look up its "Door" child.
engine::SceneObject& BuildHouse(engine::Scene& scene, const char* name, const HouseLook& look,
                                Vector3 position, float yaw) {
    constexpr float W = kHouseWidth, D = kHouseDepth, H = kHouseWall;
    engine::SceneObject& house = scene.CreateObject(name);
    house.transform().SetPosition(position);
    house.transform().SetLocalEulerAngles({0, yaw, 0});
    engine::Transform* t = &house.transform();
    // One box from the ground to the ridge: with a width of 5 and walls of 3 it is 5.5 high and
    // centred at 2.75. Being a box, it also fills the air beside the roof slopes, and it stands
    // 0.1 proud of the walls on each side.
    house.AddComponent<engine::BoxCollider>(Vector3{W + 0.2f, H + W * 0.5f, D + 0.2f},
                                            Vector3{0, (H + W * 0.5f) * 0.5f, 0});

    Piece(scene, t, "walls", Shape::Box, look.walls, {0, H * 0.5f, 0}, {W, H, D});
    Piece(scene, t, "footing", Shape::Box, kStone, {0, 0.18f, 0}, {W + 0.16f, 0.36f, D + 0.16f});
    for (float x : {-W * 0.5f, W * 0.5f})
        Piece(scene, t, "corner", Shape::Box, look.trim, {x, H * 0.5f, D * 0.5f},
              {0.22f, H, 0.22f});
    // The gable: a prism along the depth, its lower half inside the walls.
    Piece(scene, t, "gable", Shape::Box, Shade(look.walls, 0.92f), {0, H, 0},
          {W * kHalfRoot2, W * kHalfRoot2, D}, {0, 0, 45});
    // Each pass builds one slope, with s mirroring x. The roll of -45 * s lines the slab's local x
    // up with the slope, so its first scale is the length from ridge to eave.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        // Down the slope, and out of it.
        const Vector3 along{s * kHalfRoot2, -kHalfRoot2, 0};
        // Perpendicular to `along` and of unit length, so multiples of it are true distances off
        // the slope.
        const Vector3 out{s * kHalfRoot2, kHalfRoot2, 0};
        // The slope's midpoint, slid 0.25 down it. For the right side that is (1.25, 4.25) moved
        // to about (1.43, 4.07). The slab is 0.6 longer than the slope, so this leaves 0.05 of
        // overlap at the ridge and 0.55 of overhang at the eave.
        const Vector3 middle = Vector3{s * W * 0.25f, H + W * 0.25f, 0} + along * 0.25f;
        Piece(scene, t, "roof", Shape::Box, look.roof, middle + out * 0.12f,
              {W * kHalfRoot2 + 0.6f, 0.2f, D + 0.7f}, {0, 0, -45 * s});
        Piece(scene, t, "roof snow", Shape::Box, kSnow, middle + out * 0.27f + along * -0.05f,
              {W * kHalfRoot2 + 0.4f, 0.14f, D + 0.6f}, {0, 0, -45 * s});
    }
    // A cylinder stands along y, so its length goes in the y scale and a quarter turn about x lays
    // it along the depth. It covers the joint where the two roof slabs meet.
    Piece(scene, t, "ridge snow", Shape::Cylinder, kSnow, {0, H + W * 0.5f + 0.3f, 0},
          {0.34f, D + 0.6f, 0.34f}, {90, 0, 0});
    Piece(scene, t, "chimney", Shape::Box, Color::FromBytes(150, 70, 55, 255),
          {W * 0.25f, H + W * 0.3f + 0.6f, -D * 0.2f}, {0.6f, 1.6f, 0.6f});
    Piece(scene, t, "chimney snow", Shape::Box, kSnow, {W * 0.25f, H + W * 0.3f + 1.45f, -D * 0.2f},
          {0.7f, 0.14f, 0.7f});

    // The front: door, windows either side, a step, the lantern and the wreath.
    engine::SceneObject& door = scene.CreateObject("Door", &house);
    // The name is a contract: BuildVillageScene finds this object by "Door" to make it a scene
    // door, and skips the house if the name is not found. It sits on the wall's face because
    // BuildDoorLeaf measures its depth from there.
    door.transform().SetLocalPosition({0, 0, D * 0.5f});
    BuildDoorLeaf(scene, door.transform(), Color::FromBytes(110, 66, 42, 255));
    Piece(scene, t, "step", Shape::Box, kStone, {0, 0.08f, D * 0.5f + 0.35f}, {1.7f, 0.16f, 0.7f});
    Piece(scene, t, "step snow", Shape::Box, kSnow, {0.45f, 0.17f, D * 0.5f + 0.45f},
          {0.6f, 0.04f, 0.4f});
    for (float x : {-1.65f, 1.65f})
        Window(scene, t, {x, 1.55f, D * 0.5f}, 0);
    // The side windows turn by the sign of x, so that their +z points away from the house on both
    // sides.
    for (float x : {-W * 0.5f, W * 0.5f})
        Window(scene, t, {x, 1.55f, 0}, x > 0 ? 90.f : -90.f);
    Glow(scene, t, "lantern", Shape::Sphere, kWindowLight, {0.95f, 2.25f, D * 0.5f + 0.15f},
         {0.22f, 0.26f, 0.22f});
    Piece(scene, t, "wreath", Shape::Cylinder, kPine, {0, 2.45f, D * 0.5f + 0.08f},
          {0.55f, 0.08f, 0.55f}, {90, 0, 0});
    Piece(scene, t, "bow", Shape::Box, Color::FromBytes(220, 30, 40, 255),
          {0, 2.25f, D * 0.5f + 0.14f}, {0.22f, 0.12f, 0.05f});
    // The sign in the gable: the house's letter on a pale disc.
    Piece(scene, t, "sign", Shape::Cylinder, kFrame, {0, H + 0.75f, D * 0.5f + 0.06f},
          {1.2f, 0.08f, 1.2f}, {90, 0, 0});
    // The text stands at 0.14 from the wall, clear of the disc behind it, whose front is at 0.10.
    engine::SceneObject& letter = scene.CreateObject("letter", &house);
    letter.transform().SetLocalPosition({0, H + 0.75f, D * 0.5f + 0.14f});
    // A label reads facing its -z: turned round, it faces out of the front.
    letter.transform().SetLocalEulerAngles({0, 180, 0});
    auto& text = letter.AddComponent<engine::WorldText>();
    text.SetText(std::string(1, look.letter));
    text.size = 0.95f;
    text.color = Shade(look.roof, 0.8f);
    text.billboard = false;
    return house;
}

// With no parent the tree becomes a root object and its local position is the world position.
// `size` scales the root, so the numbers below are for size 1 and the collider grows along with
// them: at 1.6 the star, set at 4.05, hangs at 6.48.
engine::SceneObject& BuildPine(engine::Scene& scene, engine::Transform* parent, Vector3 position,
                               float size, bool lights) {
    engine::SceneObject& tree =
        scene.CreateObject("pine", parent != nullptr ? &parent->gameObject() : nullptr);
    tree.transform().SetLocalPosition(position);
    tree.transform().SetLocalScale({size, size, size});
    // Far narrower than the lowest branches, which are 3.2 across, so a figure can walk under the
    // needles and is stopped near the trunk.
    tree.AddComponent<engine::BoxCollider>(Vector3{0.9f, 3.f, 0.9f}, Vector3{0, 1.5f, 0});
    engine::Transform* t = &tree.transform();
    Piece(scene, t, "trunk", Shape::Cylinder, kBark, {0, 0.5f, 0}, {0.34f, 1.f, 0.34f});
    struct Tier {
        float y, radius, height;
    };
    // Each tier is the centre, radius and height of a cone. They span 0.70 to 2.40, 1.70 to 3.20
    // and 2.60 to 3.90, overlapping so that no trunk shows between them.
    static constexpr Tier kTiers[] = {
        {1.55f, 1.6f, 1.7f}, {2.45f, 1.25f, 1.5f}, {3.25f, 0.9f, 1.3f}};
    for (const Tier& tier : kTiers) {
        Piece(scene, t, "needles", Shape::Cone, kPine, {0, tier.y, 0},
              {tier.radius * 2.f, tier.height, tier.radius * 2.f});
        // Snow lies on the upper part of each tier.
        Piece(scene, t, "snow", Shape::Cone, kSnow, {0, tier.y + tier.height * 0.27f, 0},
              {tier.radius * 1.25f, tier.height * 0.48f, tier.radius * 1.25f});
    }
    // Plain trees stop here and save 26 objects each, which counts because the village plants them
    // by the dozen.
    if (!lights)
        return tree;
    static const Color kBaubles[] = {Color::FromBytes(235, 40, 50, 255), kGold,
                                     Color::FromBytes(70, 140, 255, 255),
                                     Color::FromBytes(250, 120, 220, 255)};
    // A spiral of baubles from the bottom tier up.
    for (int i = 0; i < 22; ++i) {
        // Runs from 0 to 21/22, so the spiral climbs from 0.9 to about 3.67 while its radius
        // shrinks from 1.55 to about 0.33, following the narrowing tiers.
        const float k = static_cast<float>(i) / 22.f;
        const float y = 0.9f + k * 2.9f;
        const float r = 1.5f * (1.f - k * 0.85f) + 0.05f;
        // In radians: about 132 degrees a step, a little over a third of a turn, which scatters
        // neighbouring baubles round the tree.
        const float a = static_cast<float>(i) * 2.3f;
        Glow(scene, t, "bauble", Shape::Sphere, kBaubles[i % 4],
             {r * std::sin(a), y, r * std::cos(a)}, {0.2f, 0.2f, 0.2f});
    }
    Glow(scene, t, "star", Shape::Sphere, kGold, {0, 4.05f, 0}, {0.35f, 0.35f, 0.35f});
    // Each bar passes through the star's centre, so three of them at 60-degree steps make six
    // points.
    for (float roll : {0.f, 60.f, 120.f})
        Glow(scene, t, "star ray", Shape::Box, kGold, {0, 4.05f, 0}, {0.1f, 0.7f, 0.08f},
             {0, 0, roll});
    return tree;
}

// The balls overlap and the lowest sinks slightly into the ground. The collider stops at 2.0, so
// the upper head and the hat rise above it.
void BuildSnowman(engine::Scene& scene, Vector3 position, float yaw) {
    engine::SceneObject& man = scene.CreateObject("snowman");
    man.transform().SetPosition(position);
    man.transform().SetLocalEulerAngles({0, yaw, 0});
    man.AddComponent<engine::BoxCollider>(Vector3{1.2f, 2.f, 1.2f}, Vector3{0, 1.f, 0});
    engine::Transform* t = &man.transform();
    const Color coal = Color::FromBytes(30, 30, 36, 255);
    Piece(scene, t, "base", Shape::Sphere, kSnow, {0, 0.55f, 0}, {1.25f, 1.15f, 1.25f});
    Piece(scene, t, "middle", Shape::Sphere, kSnow, {0, 1.35f, 0}, {0.9f, 0.85f, 0.9f});
    Piece(scene, t, "head", Shape::Sphere, kSnow, {0, 2.0f, 0}, {0.62f, 0.6f, 0.62f});
    // The quarter turn about x tips the cone's point from up to forward, out of the face.
    Piece(scene, t, "nose", Shape::Cone, Color::FromBytes(250, 130, 30, 255), {0, 2.0f, 0.42f},
          {0.1f, 0.35f, 0.1f}, {90, 0, 0});
    for (float x : {-0.12f, 0.12f})
        Piece(scene, t, "eye", Shape::Sphere, coal, {x, 2.1f, 0.27f}, {0.07f, 0.07f, 0.05f});
    for (float y : {1.2f, 1.42f, 1.64f})
        Piece(scene, t, "button", Shape::Sphere, coal, {0, y, 0.42f}, {0.08f, 0.08f, 0.05f});
    Piece(scene, t, "scarf", Shape::Cylinder, Color::FromBytes(220, 40, 56, 255), {0, 1.72f, 0},
          {0.62f, 0.12f, 0.62f});
    Piece(scene, t, "hat brim", Shape::Cylinder, coal, {0, 2.27f, 0}, {0.6f, 0.04f, 0.6f});
    Piece(scene, t, "hat", Shape::Cylinder, coal, {0, 2.47f, 0}, {0.38f, 0.4f, 0.38f});
    // Position and roll both take the side's sign, so the outer end of each arm points upward.
    for (int side = -1; side <= 1; side += 2)
        Piece(scene, t, "arm", Shape::Box, kBark, {0.6f * static_cast<float>(side), 1.5f, 0},
              {0.7f, 0.05f, 0.05f}, {0, 0, 25.f * static_cast<float>(side)});
}

// The globe is an unlit material and adds no light source, so it does not brighten what stands
// near it. The pole ends at 3.1, inside the globe.
void BuildLamp(engine::Scene& scene, Vector3 position) {
    engine::SceneObject& lamp = scene.CreateObject("lamp");
    lamp.transform().SetPosition(position);
    lamp.AddComponent<engine::BoxCollider>(Vector3{0.4f, 3.2f, 0.4f}, Vector3{0, 1.6f, 0});
    engine::Transform* t = &lamp.transform();
    const Color iron = Color::FromBytes(40, 44, 56, 255);
    Piece(scene, t, "base", Shape::Cylinder, iron, {0, 0.15f, 0}, {0.4f, 0.3f, 0.4f});
    Piece(scene, t, "pole", Shape::Cylinder, iron, {0, 1.6f, 0}, {0.13f, 3.f, 0.13f});
    Glow(scene, t, "light", Shape::Sphere, kWindowLight, {0, 3.25f, 0}, {0.45f, 0.55f, 0.45f});
    Piece(scene, t, "cap", Shape::Cone, iron, {0, 3.62f, 0}, {0.6f, 0.3f, 0.6f});
    Piece(scene, t, "cap snow", Shape::Cone, kSnow, {0, 3.7f, 0}, {0.42f, 0.2f, 0.42f});
}

// The origin is the centre of the box, not its base, so a present on the ground must be lifted by
// 0.425 of its size: a size of 0.6 needs about 0.26.
engine::SceneObject& BuildPresent(engine::Scene& scene, engine::Transform* parent, const char* name,
                                  float size, Color paper, Color ribbon) {
    engine::SceneObject& gift =
        scene.CreateObject(name, parent != nullptr ? &parent->gameObject() : nullptr);
    engine::Transform* t = &gift.transform();
    const float s = size;
    Piece(scene, t, "paper", Shape::Box, paper, {}, {s, s * 0.85f, s});
    // Both bands are slightly larger than the paper in height and in their long direction. At size
    // 0.5 they stand out by 0.005 at each end, enough to keep them from sharing a face with the
    // box.
    Piece(scene, t, "ribbon", Shape::Box, ribbon, {}, {s * 0.18f, s * 0.87f, s * 1.02f});
    Piece(scene, t, "ribbon", Shape::Box, ribbon, {}, {s * 1.02f, s * 0.87f, s * 0.18f});
    for (float yaw : {45.f, -45.f})
        Piece(scene, t, "bow", Shape::Sphere, ribbon, {0, s * 0.47f, 0},
              {s * 0.42f, s * 0.2f, s * 0.16f}, {0, yaw, 0});
    return gift;
}

}  // namespace content
