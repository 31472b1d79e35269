/*
 * Builds a small street scene to run the engine on: a scrolling road with kerbs and grass, a
 * standing figure, props on both sides, and optional labels, snow and interface. The constructor
 * creates the engine, registers the settings, UI and particle systems with it, and then fills the
 * scene in one pass. Mesh objects and their triangles are counted as they are placed. The props
 * are laid out from a number sequence with a fixed start, so the same options lead to the same
 * street.
 */
#include "support/DemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticlePresets.h"
#include "engine/render/Camera.h"
#include "engine/render/LaneTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/WorldText.h"

namespace testsupport {

using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kRoadLength = 240.0f;
constexpr float kRoadWidth = 6.0f;
const Color kAsphalt = Color::FromBytes(62, 64, 72);

// The lane texture crawls toward the camera, as the road does under a running figure.
class RoadScroller final : public engine::Component {
  public:
    // Shared with the road's renderer, so moving the offset here moves the texture on the road.
    std::shared_ptr<Material> material;
    // Texture offset per second. It is scaled by the frame time, so a frame of 0.02 s moves the
    // offset by 0.01 and the pace does not depend on the frame rate.
    float speed = 0.5f;
    void OnFrame() override {
        if (material != nullptr)
            material->textureOffset.y -= speed * engine().clock().deltaTime();
    }
};

// A small deterministic sequence, so every run builds the same street.
class Sequence {
  public:
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and part of the generator.
        state_ = state_ * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. Divided by 2 to the
        // 24th, the result lies from 0 up to but not including 1.
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    // Takes one step of the sequence per call. With bounds -1 and 1, a draw of 0.25 gives -0.5.
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

  private:
    uint32_t state_ = 12345u;
};

// A white disc with a soft rim on clear, for round gauges.
std::shared_ptr<engine::Texture> Disc(int size) {
    auto t = std::make_shared<engine::Texture>(size, size, Color::Clear(), "Disc");
    // The rim reaches the texture's edge, so repeating would let filtering mix in pixels from the
    // opposite side.
    t->SetWrap(engine::Texture::Wrap::Clamp);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre, hence the added half, which keeps the disc
            // symmetric.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Alpha is 1 from one pixel inside the radius and falls to 0 at the radius. For size
            // 64 the radius is 32, so a distance of 31.25 gives 0.75.
            t->SetPixel(x, y, {1, 1, 1, engine::Clamp01(r - d)});
        }
    }
    return t;
}

std::shared_ptr<Material> Paint(const char* name, Color c) {
    return Material::Create(name, c);
}

// The interface of a run: a top bar with a health bar, a level label, a radial gauge and the
// coins, and two buttons at the bottom, the second one disabled.
void BuildDemoInterface(engine::Scene& scene) {
    using engine::TextAnchor;
    using engine::UiPlace;
    using engine::UiTextStyle;
    engine::UiBuilder ui(scene);
    SceneObject& canvas = ui.Screen("Canvas");

    SceneObject& top = ui.AddImage(canvas, "Top Bar", UiPlace::Span({0, 1}, {1, 1}, {0, 130}),
                                   {0.05f, 0.07f, 0.12f, 0.55f})
                           .gameObject();
    // The bar is only a backdrop, so it is taken out of the raycast targets.
    top.GetComponent<engine::Image>()->raycastTarget = false;
    SceneObject& health = ui.AddImage(top, "Health", UiPlace::At({0, 0.5f}, {300, 34}, {130, 14}),
                                      {0.2f, 0.05f, 0.05f, 0.9f})
                              .gameObject();
    auto& fill = ui.AddImage(health, "Fill", UiPlace::Fill(3), Color::FromBytes(90, 220, 90));
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    // A partial fill, so that the cut edge of the bar is visible in the picture.
    fill.SetFillAmount(0.7f);
    ui.AddLabel(top, "Level", UiPlace::At({0, 0.5f}, {300, 40}, {130, -30}), "Level 12",
                UiTextStyle(30, Color::White(), TextAnchor::MiddleLeft));
    auto& radial = ui.AddImage(top, "Gauge", UiPlace::At({0, 0.5f}, {96, 96}, {20, 0}),
                               Color::FromBytes(255, 200, 40));
    // The round sprite gives the radial fill its shape; without it the sweep would cut a square.
    radial.sprite = Disc(64);
    radial.fillMethod = engine::Image::FillMethod::Radial360;
    radial.fillOrigin = engine::Image::FillOrigin::Top;
    radial.SetFillAmount(0.65f);
    ui.AddLabel(top, "Coins", UiPlace::At({1, 0.5f}, {260, 60}, {-24, 0}), "1234",
                UiTextStyle(52, Color::FromBytes(255, 220, 80), TextAnchor::MiddleRight)
                    .Outlined(Color::FromBytes(60, 40, 10)));

    const UiTextStyle caption(44, Color::White());
    // The two buttons are 280 wide with centres 320 apart, which leaves a gap of 40 between them.
    ui.AddButton(canvas, "Fire", UiPlace::At({0.5f, 0}, {280, 110}, {-160, 60}),
                 Color::FromBytes(230, 70, 60), "FIRE", caption);
    ui.AddButton(canvas, "Shop", UiPlace::At({0.5f, 0}, {280, 110}, {160, 60}),
                 Color::FromBytes(60, 140, 230), "SHOP", caption)
        .SetInteractable(false);
}

}  // namespace

engine::Color DemoWorld::AsphaltColor() {
    return kAsphalt;
}

// The engine comes first because the UI system is built on a reference to it. Build comes last, so
// the settings, UI and particles are registered before any object or component is made. The engine
// receives plain pointers to them; the world remains their owner.
DemoWorld::DemoWorld(const DemoOptions& options) {
    engine_ = std::make_unique<engine::Engine>();
    ui_ = std::make_unique<engine::UiSystem>(*engine_);
    engine_->Provide(&settings_);
    engine_->Provide(ui_.get());
    engine_->AddSystem(ui_.get());
    engine_->Provide(&particles_);
    engine_->AddSystem(&particles_);
    Build(options);
}

DemoWorld::~DemoWorld() {
    // The engine goes first, while the settings, UI and particle systems it was given pointers to
    // still exist. Leaving this to the order of the members would tie that to the class
    // declaration.
    engine_.reset();
}

void DemoWorld::Build(const DemoOptions& options) {
    engine::Scene& scene = engine_->scene();
    settings_.fog = true;
    // Fog is complete at 150, well before the camera's far plane at 220, so objects fade out
    // before they could be cut off.
    settings_.fogStartDistance = 35.0f;
    settings_.fogEndDistance = 150.0f;
    settings_.skyTopColor = Color::FromBytes(70, 130, 220);
    settings_.skyBottomColor = Color::FromBytes(196, 220, 242);
    // Fog and clear colour both take the sky's lower colour, so the far end of the street melts
    // into the horizon without a visible edge.
    settings_.fogColor = settings_.skyBottomColor;
    settings_.clearColor = settings_.skyBottomColor;
    settings_.ambientColor = {0.5f, 0.52f, 0.6f, 1.0f};
    settings_.lightColor = {0.75f, 0.72f, 0.65f, 1.0f};

    // Gives an object its renderer and adds it to the totals. Whatever is drawn without going
    // through here, such as world text, snow and the interface, is not counted.
    const auto place = [&](SceneObject& o, const std::shared_ptr<const Mesh>& mesh,
                           std::vector<std::shared_ptr<Material>> materials) {
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.mesh = mesh;
        r.materials.assign(materials.begin(), materials.end());
        ++meshObjects_;
        // Three indices make a triangle. A mesh shared by many objects counts once for each of
        // them, so the total reflects what is placed and not what is stored.
        triangles_ += mesh->indexCount() / 3;
        return &r;
    };
    // Position and scale are local, so for a child they are relative to its parent.
    const auto object = [&](const std::string& name, Vector3 position, Vector3 scale,
                            SceneObject* parent = nullptr) -> SceneObject& {
        SceneObject& o = scene.CreateObject(name, parent);
        o.transform().SetLocalPosition(position);
        o.transform().SetLocalScale(scale);
        return o;
    };

    SceneObject& cameraObject = object("Main Camera", {0, 5.2f, -7.5f}, Vector3::One());
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    // Needs the position set just above, since the view direction is worked out from it.
    cameraObject.transform().LookAt({0, 0.8f, 9.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetClipPlanes(0.3f, 220.0f);

    // The meshes are made once and shared. They are about one unit in size, so an object's scale
    // largely reads as its dimensions.
    const auto box = engine::MakeBoxMesh();
    const auto cylinder = engine::MakeCylinderMesh(0.5f, 1.0f, 12);
    const auto sphere = engine::MakeSphereMesh(0.5f, 12, 8);
    // Fewer segments than the other sphere, for the small bushes.
    const auto lowSphere = engine::MakeSphereMesh(0.5f, 8, 6);
    const auto cone = engine::MakeConeMesh(0.5f, 1.0f, 12);
    const auto capsule = engine::MakeCapsuleMesh(0.5f, 2.0f, 12, 3);
    const auto plane = engine::MakePlaneMesh({1, 1});

    auto road = Paint("Road", Color::White());
    road->texture = engine::MakeLaneTexture({});
    // 240 / 6 = 40 repeats along the road, so each repeat covers a square of 6 by 6.
    road->textureScale = {1.0f, kRoadLength / kRoadWidth};
    auto kerb = Paint("Kerb", Color::FromBytes(210, 210, 214));
    auto grass = Paint("Grass", Color::FromBytes(104, 170, 96));
    // Centred at z = 110, the road runs from -10, behind the camera, to 230. Its centre lies half
    // its thickness below zero, which puts the surface at height 0, where the figure stands.
    SceneObject& roadObject =
        object("Road", {0, -0.15f, kRoadLength * 0.5f - 10.0f}, {kRoadWidth, 0.3f, kRoadLength});
    place(roadObject, box, {road});
    roadObject.AddComponent<RoadScroller>().material = road;
    // Each kerb is centred 3.25 from the middle and 0.5 wide, so it runs from the road's edge at 3
    // to 3.5.
    for (float side : {-1.0f, 1.0f}) {
        place(
            object("Kerb", {side * (kRoadWidth * 0.5f + 0.25f), -0.05f, kRoadLength * 0.5f - 10.0f},
                   {0.5f, 0.4f, kRoadLength}),
            box, {kerb});
    }
    // Grass on either side of the road rather than one field under it: what the road covers
    // would only cost fill.
    const float grassWidth = 130.0f;
    // Each strip begins where the kerb ends: the centre is at 3 + 0.5 + 65 = 68.5, so the inner
    // edge is at 3.5. A change to the kerb's width has to be repeated here.
    for (float side : {-1.0f, 1.0f}) {
        place(object("Ground",
                     {side * (kRoadWidth * 0.5f + 0.5f + grassWidth * 0.5f), -0.3f,
                      kRoadLength * 0.5f},
                     {grassWidth, 1.0f, kRoadLength + 60.0f}),
              plane, {grass});
    }

    auto shirt = Paint("Shirt", Color::FromBytes(235, 90, 60));
    auto skin = Paint("Skin", Color::FromBytes(240, 200, 160));
    // An empty root with the visible parts as children, so the whole figure can be moved through
    // one transform.
    SceneObject& runner = object("Player", {0, 0, 0}, Vector3::One());
    place(object("Body", {0, 1.0f, 0}, {0.7f, 0.55f, 0.7f}, &runner), capsule, {shirt});
    place(object("Head", {0, 1.85f, 0}, {0.5f, 0.5f, 0.5f}, &runner), sphere, {skin});

    const std::shared_ptr<Material> buildings[] = {
        Paint("Building A", Color::FromBytes(120, 150, 200)),
        Paint("Building B", Color::FromBytes(220, 200, 170)),
        Paint("Building C", Color::FromBytes(170, 120, 180)),
    };
    auto trunk = Paint("Trunk", Color::FromBytes(120, 84, 52));
    auto crown = Paint("Crown", Color::FromBytes(70, 150, 80));
    auto coneColor = Paint("Cone", Color::FromBytes(255, 128, 20));
    auto walkerA = Paint("Walker A", Color::FromBytes(80, 110, 230));
    auto walkerB = Paint("Walker B", Color::FromBytes(250, 210, 60));

    SceneObject& props = object("Props", {}, Vector3::One());
    // Created anew for each build, so the sequence restarts. Adding or removing a draw in one of
    // the cases below shifts the values of all the props after it.
    Sequence rnd;
    for (int i = 0; i < options.props; ++i) {
        // Props alternate sides, and i / 6 flips the pattern after every six. Without it each kind
        // would stay on one side; with it the tree at i = 2 stands left and the next one at i = 8
        // right.
        const float side = (i + i / 6) % 2 == 0 ? -1.0f : 1.0f;
        // Two neighbouring props share a slot along the road, moved by up to one unit. For 12
        // props the slots are 240 / 7, about 34.3 apart. The added one keeps the divisor from
        // being zero when there is a single prop, and leaves the last slot short of the road's
        // end.
        const float z =
            static_cast<float>(i / 2) * (kRoadLength / static_cast<float>(options.props / 2 + 1)) +
            rnd.Range(-1.0f, 1.0f);
        switch (i % 6) {
            case 0:
            case 1: {
                // Kept in a variable because it is used twice, whole as the scale and halved for
                // the centre. A height of 10 puts the centre at 4.7, so the base rests at -0.3,
                // level with the grass.
                const float h = rnd.Range(4.0f, 16.0f);
                const float w = rnd.Range(3.0f, 6.0f);
                place(object("Building", {side * rnd.Range(9.0f, 16.0f), h * 0.5f - 0.3f, z},
                             {w, h, rnd.Range(3.0f, 6.0f)}, &props),
                      box, {buildings[static_cast<size_t>(i / 2) % 3]});
                break;
            }
            case 2: {
                // The root carries the position and the parts are placed relative to it. The crown
                // reaches down to 1.1 and the trunk up to 1.4, so they overlap and no gap shows.
                SceneObject& tree =
                    object("Tree", {side * rnd.Range(5.5f, 7.5f), 0, z}, Vector3::One(), &props);
                place(object("Trunk", {0, 0.6f, 0}, {0.3f, 1.6f, 0.3f}, &tree), cylinder, {trunk});
                place(object("Crown", {0, 2.0f, 0}, {1.6f, 1.8f, 1.6f}, &tree), sphere, {crown});
                break;
            }
            case 3:
                // Drawn from 3.6 outward, which keeps the bush's centre beyond the kerb that ends
                // at 3.5.
                place(object("Bush", {side * rnd.Range(3.6f, 4.6f), 0.1f, z}, {1.0f, 0.7f, 1.0f},
                             &props),
                      lowSphere, {crown});
                break;
            case 4:
                // Stands on the road itself, with its centre at half its height so that the base
                // touches the surface.
                place(object("Cone", {side * 2.3f, 0.35f, z}, {0.5f, 0.7f, 0.5f}, &props), cone,
                      {coneColor});
                break;
            default:
                // The extra 12 keeps walkers away from the figure at the origin; even the first is
                // at least 11 units ahead. Walkers occur at i = 5, 11, 17 and so on, so the test
                // on i % 12 alternates their two colours.
                place(object("Walker", {side * rnd.Range(0.5f, 2.0f), 0.8f, z + 12.0f},
                             {0.5f, 0.4f, 0.5f}, &props),
                      capsule, {i % 12 == 5 ? walkerA : walkerB});
                break;
        }
    }

    // The optional parts from here on take nothing from the sequence, so switching them on or off
    // leaves the props where they are.
    if (options.labels) {
        auto gold = Paint("Cash", Color::FromBytes(255, 214, 64));
        const Vector3 spots[] = {{-1.5f, 0.5f, 9.0f}, {1.5f, 0.5f, 16.0f}};
        const char* texts[] = {"+25", "-10"};
        for (int i = 0; i < 2; ++i) {
            SceneObject& cash = object("Cash", spots[i], {0.8f, 0.8f, 0.8f});
            place(cash, box, {gold});
            // A child of the cash box, so its scale of 0.8 applies here too: 1.4 local units
            // become 1.12 above the box's centre.
            SceneObject& label = object("Label", {0, 1.4f, 0}, Vector3::One(), &cash);
            auto& text = label.AddComponent<engine::WorldText>();
            text.SetText(texts[i]);
            text.size = 1.0f;
            // The first spot shows a gain in yellow, the second a loss in red, matching the order
            // of the texts.
            text.color = i == 0 ? Color::FromBytes(255, 236, 120) : Color::FromBytes(255, 90, 80);
            text.outlineColor = Color::FromBytes(40, 30, 20);
        }
    }

    if (options.particles) {
        SceneObject& snow = object("Snow", {0, 7.0f, 14.0f}, Vector3::One());
        auto& emitter = snow.AddComponent<engine::ParticleEmitter>();
        emitter.settings = engine::ParticlePresets::Snow({10.0f, 0.5f, 12.0f});
    }

    if (options.interface)
        BuildDemoInterface(scene);
}

}  // namespace testsupport
