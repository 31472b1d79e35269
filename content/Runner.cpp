#include "content/Runner.h"

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "content/Assets.h"
#include "content/Figures.h"
#include "content/ShopWardrobe.h"
#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/WorldText.h"
#include "game/ui/PlayerOutfit.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector3;

// Puts on what the runner can afford: reads "Rich" from the animator beside it and shows the
// clothes of that level. A cloth or hat bought in the shop takes the place of the ladder's own
// pieces of that kind (item 0 of each list is the ladder's look); the ladder's accessories and
// its run stay with any outfit. It only acts when one of those changes, so a steady run costs
// a few reads.
class RichLook final : public engine::Component {
  public:
    // What a ladder piece gives way to: a bought cloth, a bought hat, or nothing.
    enum class Slot : uint8_t { Accessory, Top, Head };
    struct Piece {
        engine::Ref<engine::SceneObject> object;
        // Worn while "Rich" is at least `from` and below `until`.
        float from = 0.f;
        float until = 2.f;
        Slot slot = Slot::Accessory;
    };
    // The colour from the last stop at or below "Rich"; the first stop is the poorest look.
    struct Tint {
        std::shared_ptr<engine::Material> material;
        std::vector<std::pair<float, Color>> stops;
    };
    std::vector<Piece> pieces;
    std::vector<Tint> tints;

    void OnStart() override {
        animator_ = GetComponent<engine::Animator>();
        outfit_ = GetComponent<game::PlayerOutfit>();
    }
    void OnFrame() override {
        const engine::Animator* animator = animator_.get();
        const float rich = animator != nullptr ? animator->GetFloat("Rich") : 0.f;
        const game::PlayerOutfit* outfit = outfit_.get();
        const bool cloth = outfit != nullptr && outfit->ClothNumber != 0;
        const bool hat = outfit != nullptr && outfit->HatNumber != 0;
        if (rich == shown_ && cloth == cloth_ && hat == hat_)
            return;
        shown_ = rich;
        cloth_ = cloth;
        hat_ = hat;
        for (Piece& p : pieces) {
            const bool replaced = (p.slot == Slot::Top && cloth) || (p.slot == Slot::Head && hat);
            if (engine::SceneObject* o = p.object.get())
                o->SetActive(!replaced && rich >= p.from - 1e-4f && rich < p.until - 1e-4f);
        }
        for (Tint& t : tints) {
            for (const auto& [at, color] : t.stops) {
                if (rich >= at - 1e-4f)
                    t.material->color = color;
            }
        }
    }

  private:
    engine::Ref<engine::Animator> animator_;
    engine::Ref<game::PlayerOutfit> outfit_;
    float shown_ = -1.f;
    bool cloth_ = false;
    bool hat_ = false;
};

engine::SceneObject& Part(engine::Scene& scene, engine::SceneObject& body, const char* joint,
                          const char* name, const engine::SharedMesh& mesh,
                          std::shared_ptr<engine::Material> material, Vector3 at, Vector3 size) {
    engine::Transform* parent = body.transform().Find(joint);
    return AddPart(scene, parent != nullptr ? parent : &body.transform(), name, mesh,
                   std::move(material), at, size);
}

// Gives the runner's parts of one kind a material of their own, so the look can recolour it
// without touching any other figure.
std::shared_ptr<engine::Material> Own(engine::SceneObject& root,
                                      std::initializer_list<std::string_view> parts,
                                      const char* name) {
    auto material = engine::Material::Create(name);
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>()) {
        for (std::string_view part : parts) {
            if (r->gameObject().name() == part)
                r->materials = {material};
        }
    }
    return material;
}

}  // namespace

RunnerParts BuildRunner(engine::Scene& scene, engine::SceneObject& player) {
    Assets& a = SharedAssets();
    engine::SceneObject& body =
        BuildFigure(scene, &player.transform(), "Body",
                    {Color::FromBytes(240, 200, 170, 255), Color::FromBytes(150, 150, 150, 255),
                     Color::FromBytes(70, 80, 110, 255), Color::FromBytes(120, 110, 100, 255),
                     Color::FromBytes(90, 50, 20, 255)});
    auto& look = body.AddComponent<RichLook>();
    const Color tee = Color::FromBytes(150, 150, 150, 255);
    const Color polo = Color::FromBytes(40, 120, 200, 255);
    const Color suit = Color::FromBytes(34, 38, 58, 255);
    // A grey tee, a blue polo from rung 2, a dark suit from rung 4.
    look.tints.push_back(
        {Own(body, {"chest", "sleeve"}, "runner top"), {{0.f, tee}, {0.4f, polo}, {0.6f, suit}}});
    look.tints.push_back(
        {Own(body, {"thigh", "pelvis"}, "runner trousers"),
         {{0.f, Color::FromBytes(90, 100, 120, 255)}, {0.6f, Color::FromBytes(28, 30, 44, 255)}}});
    look.tints.push_back(
        {Own(body, {"shoe"}, "runner shoes"),
         {{0.f, Color::FromBytes(120, 110, 100, 255)}, {0.5f, Color::FromBytes(15, 15, 18, 255)}}});

    using Slot = RichLook::Slot;
    const auto piece = [&](engine::SceneObject& o, float from, float until = 2.f,
                           Slot slot = Slot::Top) {
        look.pieces.push_back({engine::Ref<engine::SceneObject>(&o), from, until, slot});
    };
    // Rung 0: a torn tee with patches on the back, and a grubby beanie.
    auto patch = a.Material("runner rag", Color::FromBytes(105, 90, 75, 255));
    piece(Part(scene, body, "torso", "patch", a.box, patch, {-0.1f, 0.35f, -0.135f},
               {0.14f, 0.12f, 0.02f}),
          0.f, 0.1f);
    piece(Part(scene, body, "torso", "patch", a.box, patch, {0.12f, 0.15f, -0.135f},
               {0.1f, 0.14f, 0.02f}),
          0.f, 0.1f);
    auto beanie = a.Material("runner rag", Color::FromBytes(105, 90, 75, 255));
    piece(Part(scene, body, "torso/head", "beanie", a.sphere, beanie, {0, 0.2f, -0.02f},
               {0.34f, 0.22f, 0.34f}),
          0.f, 0.4f, Slot::Head);
    // From rung 3 up: a red tie and a white collar.
    auto white = a.Material("prop white", Color::FromBytes(245, 245, 245, 255));
    auto red = a.Material("prop red", Color::FromBytes(225, 40, 45, 255));
    piece(Part(scene, body, "torso", "collar", a.box, white, {0, 0.53f, 0}, {0.3f, 0.06f, 0.28f}),
          0.5f);
    piece(Part(scene, body, "torso", "tie", a.box, red, {0, 0.33f, 0.135f}, {0.07f, 0.36f, 0.02f}),
          0.5f);
    // From rung 4: the jacket's cut, shoulders squared off and tails behind.
    auto jacket = a.Material("runner jacket", suit);
    piece(Part(scene, body, "torso", "shoulders", a.box, jacket, {0, 0.5f, 0}, {0.56f, 0.1f, 0.3f}),
          0.6f);
    piece(Part(scene, body, "torso", "tails", a.box, jacket, {0, -0.02f, -0.1f},
               {0.46f, 0.22f, 0.08f}),
          0.6f);
    // From rung 5: shades and a gold chain.
    auto black = a.Material("prop black", Color::FromBytes(22, 22, 28, 255));
    auto gold = a.Material("prop gold", Color::FromBytes(250, 205, 60, 255));
    piece(Part(scene, body, "torso/head", "shades", a.box, black, {0, 0.13f, 0.15f},
               {0.3f, 0.07f, 0.05f}),
          0.8f, 2.f, Slot::Accessory);
    piece(
        Part(scene, body, "torso", "chain", a.box, gold, {0, 0.45f, 0.14f}, {0.26f, 0.04f, 0.02f}),
        0.8f);
    piece(
        Part(scene, body, "torso/armL", "watch", a.box, gold, {0, -0.3f, 0}, {0.14f, 0.05f, 0.15f}),
        0.8f, 2.f, Slot::Accessory);
    // At the top: a silk top hat with a gold band, seen from every side.
    auto silk = a.Material("prop black", Color::FromBytes(22, 22, 28, 255));
    engine::SceneObject& hat = Part(scene, body, "torso/head", "top hat", nullptr, nullptr,
                                    {0, 0.3f, -0.02f}, Vector3::One());
    AddPart(scene, &hat.transform(), "brim", a.cylinder, silk, {0, 0, 0}, {0.46f, 0.03f, 0.46f});
    AddPart(scene, &hat.transform(), "crown", a.cylinder, silk, {0, 0.17f, 0}, {0.3f, 0.34f, 0.3f});
    AddPart(scene, &hat.transform(), "band", a.cylinder, gold, {0, 0.05f, 0},
            {0.31f, 0.06f, 0.31f});
    piece(hat, 0.95f, 2.f, Slot::Head);
    // The shop's clothes and hats, listed as on the shop's model.
    DressFigure(scene, body, body.AddComponent<game::PlayerOutfit>());

    auto& animator = body.AddComponent<engine::Animator>();
    animator.SetController(RunnerController());
    // A trigger, so enemy shots fly into it (and count) instead of glancing off a solid body.
    body.AddComponent<engine::CapsuleCollider>(0.35f, 1.8f, engine::CapsuleCollider::Y,
                                               Vector3(0.f, 0.9f, 0.f))
        .SetTrigger(true);

    RunnerParts parts;
    parts.body = &body;
    engine::SceneObject& status = scene.CreateObject("status", &body);
    status.transform().SetLocalPosition({0, 2.5f, 0});
    auto& label = status.AddComponent<engine::WorldText>();
    label.size = 0.34f;
    label.color = Color::FromBytes(255, 230, 90, 255);
    label.outlineColor = Color::FromBytes(30, 20, 10, 255);
    label.SetText("Kitten");
    parts.status = &label;
    engine::SceneObject& gauge = scene.CreateObject("status gauge", &body);
    gauge.transform().SetLocalPosition({0, 2.22f, 0});
    parts.gaugeAnchor = &gauge;
    return parts;
}

}  // namespace content
