/*
 * Makes the clothes and hats a figure can wear and lists them in its PlayerOutfit. DressFigure
 * builds them all at once, hidden, so changing clothes later only means showing one object and
 * hiding another. A cloth is a set of pieces spread over the figure's joints by a Tailor and
 * switched together by WornPieces, while a hat is a single object under the head with its parts as
 * children. A cloth or hat is known by its index, so the name lists, the sewing table, the hat
 * cases and the outfit's lists must keep the same order.
 */
#include "content/ShopWardrobe.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/Assets.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Scene.h"
#include "game/ui/PlayerOutfit.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector3;
using Mat = std::shared_ptr<engine::Material>;

// The index is the cloth's number, which the shop's labels also use. STREET is the figure's own
// clothing and adds no pieces.
constexpr const char* kClothNames[] = {"STREET",    "RED HOODIE", "SAILOR",    "GOLD JACKET",
                                       "TRACKSUIT", "HERO CAPE",  "ROYAL ROBE"};
// The order must match the cases in BuildHat, which nothing checks at compile time: a name added
// without its case gives a hat with no parts.
constexpr const char* kHatNames[] = {"NO HAT", "CAP",    "TOP HAT", "CROWN",
                                     "COWBOY", "WIZARD", "VIKING",  "CHEF"};

// A cloth is worn on several joints at once (the torso, both arms, both legs), so its object
// cannot be the parent of its pieces: it shows and hides them as it is shown and hidden.
class WornPieces final : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> pieces;
    void OnActivate() override { Set(true); }
    void OnDeactivate() override { Set(false); }

  private:
    // Called when the cloth's object is shown or hidden; passes that state on to the pieces, which
    // hang on the joints and would not follow by themselves.
    void Set(bool shown) {
        for (const auto& p : pieces) {
            if (engine::SceneObject* o = p.get())
                o->SetActive(shown);
        }
    }
};

Mat Paint(Color color) {
    return SharedAssets().Material("wardrobe", color);
}

// Uses a material name of its own, apart from the one in Paint, because it sets the material unlit
// and ordinary cloth must stay shaded.
Mat Glow(Color color) {
    auto m = SharedAssets().Material("wardrobe glow", color);
    m->unlit = true;
    return m;
}

// Builds one cloth: pieces go onto the figure's joints and are listed on the cloth's object.
class Tailor {
  public:
    Tailor(engine::Scene& scene, engine::SceneObject& figure, WornPieces& cloth)
        : scene_(scene), figure_(figure), cloth_(cloth) {}

    // Positions are in the joint's space, so a piece moves with that limb when the figure is
    // animated. If the joint isn't found, the piece hangs on the figure itself.
    engine::SceneObject& Piece(const char* joint, const engine::SharedMesh& mesh, Mat material,
                               Vector3 at, Vector3 size, Vector3 euler = {}) {
        engine::Transform* parent = figure_.transform().Find(joint);
        engine::SceneObject& o = AddPart(scene_, parent != nullptr ? parent : &figure_.transform(),
                                         "cloth piece", mesh, std::move(material), at, size);
        if (euler.x != 0.f || euler.y != 0.f || euler.z != 0.f)
            o.transform().SetLocalRotation(engine::Quaternion::Euler(euler));
        // The cloth starts hidden, so its pieces must too; being listed in the cloth's pieces is
        // what lets WornPieces show them later.
        o.SetActive(false);
        cloth_.pieces.emplace_back(&o);
        return o;
    }
    // A shell over the chest, and sleeves to the wrist or short ones.
    void Top(const Mat& m, bool longSleeves) {
        const Assets& a = SharedAssets();
        // The shell reaches from y = -0.03 to 0.57, with its front face at z = 0.15. The clothes
        // below place their front details from 0.152 on, so resizing this box means moving those
        // as well.
        Piece("torso", a.box, m, {0, 0.27f, 0}, {0.5f, 0.6f, 0.3f});
        for (const char* arm : {"torso/armL", "torso/armR"}) {
            if (longSleeves)
                Piece(arm, a.box, m, {0, -0.16f, 0}, {0.155f, 0.42f, 0.165f});
            else
                Piece(arm, a.box, m, {0, -0.06f, 0}, {0.155f, 0.2f, 0.165f});
        }
    }
    // Each leg has its own box on its own joint, so the trousers stride with the figure; the box
    // on the hips covers the gap between them.
    void Trousers(const Mat& m) {
        const Assets& a = SharedAssets();
        Piece("hips", a.box, m, {0, -0.02f, 0}, {0.42f, 0.22f, 0.26f});
        for (const char* leg : {"hips/legL", "hips/legR"})
            Piece(leg, a.box, m, {0, -0.4f, 0}, {0.18f, 0.76f, 0.2f});
    }

  private:
    engine::Scene& scene_;
    engine::SceneObject& figure_;
    WornPieces& cloth_;
};

// Has no trousers, so the figure's own legs stay visible. The sphere behind the neck is the hood
// lying back, and the dark box low on the chest is the pocket.
void Hoodie(Tailor& t) {
    const Assets& a = SharedAssets();
    const Mat red = Paint(Color::FromBytes(220, 45, 50, 255));
    const Mat dark = Paint(Color::FromBytes(150, 25, 35, 255));
    const Mat white = Paint(Color::FromBytes(245, 245, 245, 255));
    t.Top(red, true);
    t.Piece("torso", a.sphere, red, {0, 0.6f, -0.2f}, {0.4f, 0.32f, 0.22f});
    t.Piece("torso", a.box, dark, {0, 0.1f, 0.152f}, {0.3f, 0.14f, 0.02f});
    for (float x : {-0.06f, 0.06f})
        t.Piece("torso", a.box, white, {x, 0.45f, 0.155f}, {0.025f, 0.14f, 0.02f});
}

void Sailor(Tailor& t) {
    const Assets& a = SharedAssets();
    const Mat white = Paint(Color::FromBytes(248, 248, 250, 255));
    const Mat navy = Paint(Color::FromBytes(25, 40, 110, 255));
    const Mat red = Paint(Color::FromBytes(225, 40, 45, 255));
    t.Top(white, false);
    // Each stripe is a full box 0.01 wider and deeper than the shell, so it stands out 0.005 on
    // all four sides and runs right round the body.
    for (float y : {0.06f, 0.16f, 0.26f, 0.36f})
        t.Piece("torso", a.box, navy, {0, y, 0}, {0.51f, 0.045f, 0.31f});
    t.Piece("torso", a.box, navy, {0, 0.46f, -0.155f}, {0.42f, 0.22f, 0.02f});
    // Turned 45 degrees, the square becomes a diamond, for the knot of the scarf.
    t.Piece("torso", a.box, red, {0, 0.47f, 0.158f}, {0.12f, 0.12f, 0.02f}, {0, 0, 45});
    for (const char* arm : {"torso/armL", "torso/armR"})
        t.Piece(arm, a.box, navy, {0, -0.14f, 0}, {0.16f, 0.04f, 0.17f});
    t.Trousers(navy);
}

void GoldJacket(Tailor& t) {
    const Assets& a = SharedAssets();
    const Mat gold = Paint(Color::FromBytes(245, 190, 40, 255));
    const Mat black = Paint(Color::FromBytes(25, 25, 30, 255));
    const Mat white = Paint(Color::FromBytes(245, 245, 245, 255));
    t.Top(gold, true);
    // The front is built in layers, each a little further forward so that it covers the one
    // behind: shirt at 0.153, lapels at 0.158, bow tie at 0.165.
    t.Piece("torso", a.box, white, {0, 0.4f, 0.153f}, {0.12f, 0.3f, 0.02f});
    // side takes -1 and then 1, which mirrors both the position and the tilt of the lapel.
    for (int side = -1; side <= 1; side += 2)
        t.Piece("torso", a.box, black, {0.085f * side, 0.38f, 0.158f}, {0.07f, 0.34f, 0.02f},
                {0, 0, 18.f * side});
    t.Piece("torso", a.box, black, {0, 0.53f, 0.165f}, {0.14f, 0.05f, 0.03f});
    t.Trousers(black);
}

void Tracksuit(Tailor& t) {
    const Assets& a = SharedAssets();
    const Mat green = Paint(Color::FromBytes(40, 170, 80, 255));
    const Mat white = Paint(Color::FromBytes(245, 245, 245, 255));
    t.Top(green, true);
    t.Trousers(green);
    t.Piece("torso", a.box, white, {0, 0.27f, 0.153f}, {0.03f, 0.58f, 0.02f});
    t.Piece("torso", a.box, white, {0, 0.56f, 0}, {0.34f, 0.06f, 0.3f});
    // The stripes belong on the outer side of each limb, so left and right have opposite signs.
    // The sleeve's half width is 0.0775, and a stripe centred at 0.08 is half sunk into it; on the
    // legs it is 0.09 against 0.092.
    t.Piece("torso/armL", a.box, white, {-0.08f, -0.16f, 0}, {0.02f, 0.42f, 0.05f});
    t.Piece("torso/armR", a.box, white, {0.08f, -0.16f, 0}, {0.02f, 0.42f, 0.05f});
    t.Piece("hips/legL", a.box, white, {-0.092f, -0.4f, 0}, {0.02f, 0.76f, 0.05f});
    t.Piece("hips/legR", a.box, white, {0.092f, -0.4f, 0}, {0.02f, 0.76f, 0.05f});
}

void HeroCape(Tailor& t) {
    const Assets& a = SharedAssets();
    const Mat blue = Paint(Color::FromBytes(30, 80, 210, 255));
    const Mat red = Paint(Color::FromBytes(215, 30, 40, 255));
    const Mat yellow = Paint(Color::FromBytes(255, 215, 40, 255));
    t.Top(blue, true);
    t.Trousers(blue);
    t.Piece("torso", a.box, red, {0, 0.02f, -0.2f}, {0.56f, 1.05f, 0.03f}, {-8, 0, 0});
    // A smaller red diamond over a yellow one leaves a yellow border; the red one must be further
    // forward to be seen.
    t.Piece("torso", a.box, yellow, {0, 0.32f, 0.153f}, {0.17f, 0.17f, 0.02f}, {0, 0, 45});
    t.Piece("torso", a.box, red, {0, 0.32f, 0.158f}, {0.09f, 0.09f, 0.02f}, {0, 0, 45});
    t.Piece("torso", a.box, yellow, {0, 0.0f, 0}, {0.51f, 0.06f, 0.31f});
    // Boots: wider and deeper than the trouser legs, whose lower ends they cover, and set slightly
    // forward for the foot.
    for (const char* leg : {"hips/legL", "hips/legR"})
        t.Piece(leg, a.box, red, {0, -0.8f, 0.03f}, {0.19f, 0.22f, 0.26f});
}

void RoyalRobe(Tailor& t) {
    const Assets& a = SharedAssets();
    const Mat purple = Paint(Color::FromBytes(120, 40, 170, 255));
    const Mat gold = Paint(Color::FromBytes(250, 205, 60, 255));
    const Mat fur = Paint(Color::FromBytes(250, 250, 245, 255));
    const Mat black = Paint(Color::FromBytes(20, 20, 24, 255));
    t.Top(purple, true);
    // The skirt hangs from the hips and not from the legs, so it stays in one piece while the legs
    // move inside it. The gold hem is 0.01 wider, so it shows around the lower edge.
    t.Piece("hips", a.cylinder, purple, {0, -0.36f, 0}, {0.52f, 0.66f, 0.38f});
    t.Piece("hips", a.cylinder, gold, {0, -0.68f, 0}, {0.53f, 0.05f, 0.39f});
    t.Piece("torso", a.box, gold, {0, 0.02f, 0}, {0.51f, 0.06f, 0.31f});
    t.Piece("torso", a.cylinder, fur, {0, 0.56f, 0}, {0.56f, 0.1f, 0.36f});
    for (float x : {-0.16f, 0.0f, 0.16f})
        t.Piece("torso", a.box, black, {x, 0.56f, 0.175f}, {0.025f, 0.04f, 0.02f});
    // Fur cuffs near the sleeve's end: the long sleeve stops at y = -0.37 and the cuff covers
    // -0.33 to -0.39.
    for (const char* arm : {"torso/armL", "torso/armR"})
        t.Piece(arm, a.box, fur, {0, -0.36f, 0}, {0.17f, 0.06f, 0.18f});
}

// Does for hats what Piece does for clothes, but the parent is the hat's own object, so the part
// is left active and is shown and hidden with the hat.
engine::SceneObject& HatPart(engine::Scene& scene, engine::SceneObject& hat,
                             const engine::SharedMesh& mesh, Mat material, Vector3 at, Vector3 size,
                             Vector3 euler = {}) {
    engine::SceneObject& o =
        AddPart(scene, &hat.transform(), "hat piece", mesh, std::move(material), at, size);
    if (euler.x != 0.f || euler.y != 0.f || euler.z != 0.f)
        o.transform().SetLocalRotation(engine::Quaternion::Euler(euler));
    return o;
}

// Builds the parts for one entry of kHatNames, in the space of the object the hat hangs from, with
// z to the front. Index 0 and any unknown index add nothing.
void BuildHat(engine::Scene& scene, engine::SceneObject& hat, int index) {
    const Assets& a = SharedAssets();
    const auto part = [&](const engine::SharedMesh& mesh, Mat m, Vector3 at, Vector3 size,
                          Vector3 euler = {}) { HatPart(scene, hat, mesh, m, at, size, euler); };
    switch (index) {
        case 1: {  // a red cap with its peak to the front
            const Mat red = Paint(Color::FromBytes(220, 40, 45, 255));
            part(a.sphere, red, {0, 0.22f, -0.01f}, {0.36f, 0.24f, 0.36f});
            part(a.box, Paint(Color::FromBytes(160, 25, 30, 255)), {0, 0.2f, 0.19f},
                 {0.3f, 0.025f, 0.22f}, {-6, 0, 0});
            part(a.sphere, Paint(Color::White()), {0, 0.34f, -0.01f}, {0.06f, 0.04f, 0.06f});
            break;
        }
        case 2: {  // a tall black top hat with a red band
            const Mat silk = Paint(Color::FromBytes(22, 22, 28, 255));
            part(a.cylinder, silk, {0, 0.28f, -0.02f}, {0.48f, 0.03f, 0.48f});
            // The tube starts at the brim's middle, y = 0.28, so no gap shows; the band is 0.01
            // wider than the tube so that it covers it.
            part(a.cylinder, silk, {0, 0.47f, -0.02f}, {0.3f, 0.38f, 0.3f});
            part(a.cylinder, Paint(Color::FromBytes(210, 30, 40, 255)), {0, 0.33f, -0.02f},
                 {0.31f, 0.07f, 0.31f});
            break;
        }
        case 3: {  // a gold crown with six points and jewels
            const Mat gold = Paint(Color::FromBytes(255, 200, 40, 255));
            part(a.cylinder, gold, {0, 0.3f, -0.01f}, {0.36f, 0.12f, 0.36f});
            // Six points, 1.0472 radians or 60 degrees apart, on a circle of radius 0.16. The
            // first is at the front, z = 0.15, and the fourth at the back, z = -0.17, because the
            // circle shares the band's centre at -0.01. Their bases sink 0.01 into the band.
            for (int k = 0; k < 6; ++k) {
                const float angle = static_cast<float>(k) * 1.0472f;
                part(a.cone, gold,
                     {0.16f * std::sin(angle), 0.42f, 0.16f * std::cos(angle) - 0.01f},
                     {0.08f, 0.14f, 0.08f});
            }
            part(a.sphere, Glow(Color::FromBytes(230, 30, 60, 255)), {0, 0.3f, 0.17f},
                 {0.07f, 0.07f, 0.04f});
            for (int side = -1; side <= 1; side += 2)
                part(a.sphere, Glow(Color::FromBytes(40, 120, 255, 255)), {0.17f * side, 0.3f, 0},
                     {0.04f, 0.06f, 0.06f});
            break;
        }
        case 4: {  // a wide brown cowboy hat
            const Mat leather = Paint(Color::FromBytes(150, 95, 45, 255));
            // The brim is an oval, wider than it is deep; the two tilted boxes further down form
            // its sides.
            part(a.cylinder, leather, {0, 0.27f, -0.01f}, {0.68f, 0.025f, 0.56f});
            part(a.cylinder, leather, {0, 0.39f, -0.01f}, {0.3f, 0.22f, 0.28f});
            part(a.cylinder, Paint(Color::FromBytes(60, 35, 20, 255)), {0, 0.31f, -0.01f},
                 {0.31f, 0.05f, 0.29f});
            for (int side = -1; side <= 1; side += 2)
                part(a.box, leather, {0.3f * side, 0.31f, -0.01f}, {0.1f, 0.025f, 0.36f},
                     {0, 0, -20.f * side});
            break;
        }
        case 5: {  // a pointed wizard hat with stars
            const Mat blue = Paint(Color::FromBytes(50, 60, 190, 255));
            part(a.cylinder, blue, {0, 0.27f, -0.01f}, {0.54f, 0.025f, 0.54f});
            part(a.cone, blue, {0, 0.53f, -0.03f}, {0.36f, 0.52f, 0.36f}, {-8, 0, 0});
            const Mat star = Glow(Color::FromBytes(255, 230, 60, 255));
            // The stars move back towards the axis as they rise, because the cone narrows: its
            // radius is about 0.125 at y = 0.43 and about 0.04 at 0.68. A change to the cone's
            // size or tilt means placing them again.
            part(a.sphere, star, {0.07f, 0.43f, 0.11f}, {0.06f, 0.06f, 0.03f});
            part(a.sphere, star, {-0.05f, 0.56f, 0.065f}, {0.05f, 0.05f, 0.03f});
            part(a.sphere, star, {0.02f, 0.68f, 0.03f}, {0.04f, 0.04f, 0.03f});
            break;
        }
        case 6: {  // a steel helmet with two horns
            const Mat steel = Paint(Color::FromBytes(160, 165, 175, 255));
            const Mat horn = Paint(Color::FromBytes(240, 232, 205, 255));
            part(a.sphere, steel, {0, 0.21f, -0.01f}, {0.38f, 0.32f, 0.38f});
            part(a.cylinder, Paint(Color::FromBytes(150, 100, 40, 255)), {0, 0.17f, -0.01f},
                 {0.39f, 0.05f, 0.39f});
            // The tilt changes sign with the side, so both horns lean outwards.
            for (int side = -1; side <= 1; side += 2)
                part(a.cone, horn, {0.23f * side, 0.33f, -0.01f}, {0.09f, 0.26f, 0.09f},
                     {0, 0, -40.f * side});
            break;
        }
        case 7: {  // a puffed white chef's hat
            const Mat cotton = Paint(Color::FromBytes(252, 252, 252, 255));
            part(a.cylinder, cotton, {0, 0.3f, -0.01f}, {0.33f, 0.14f, 0.33f});
            // Wider than the band, and low enough to sink into it by 0.06, so the puff swells out
            // over the band without a gap.
            part(a.sphere, cotton, {0, 0.46f, -0.01f}, {0.44f, 0.3f, 0.44f});
            break;
        }
        default:  // the bare head
            break;
    }
}

}  // namespace

// The view points at a constant array that lasts for the whole program, so callers may keep it.
std::span<const char* const> ClothNames() {
    return kClothNames;
}

std::span<const char* const> HatNames() {
    return kHatNames;
}

// Fills both of the outfit's lists in index order and leaves everything in them hidden, so a look
// appears only when one of the objects is activated. The figure's joints must already exist, since
// the pieces are attached to them by name.
void DressFigure(engine::Scene& scene, engine::SceneObject& figure, game::PlayerOutfit& outfit) {
    using Sew = void (*)(Tailor&);
    // Holds one function per cloth in the order of kClothNames; null means no pieces. The check
    // below catches a table of a different length, but not two entries in the wrong order.
    static constexpr Sew kSew[] = {nullptr,   Hoodie,   Sailor,   GoldJacket,
                                   Tracksuit, HeroCape, RoyalRobe};
    static_assert(std::size(kSew) == std::size(kClothNames));
    outfit.Cloth.clear();
    outfit.Hats.clear();
    for (size_t i = 0; i < std::size(kSew); ++i) {
        engine::SceneObject& cloth = scene.CreateObject(kClothNames[i], &figure);
        // Hidden before WornPieces is added and its list filled, so the cloth's first showing
        // comes when the pieces are complete.
        cloth.SetActive(false);
        auto& worn = cloth.AddComponent<WornPieces>();
        // STREET still gets an object with an empty WornPieces, which keeps the list's positions
        // equal to the cloth numbers.
        if (kSew[i] != nullptr) {
            Tailor tailor(scene, figure, worn);
            kSew[i](tailor);
        }
        outfit.Cloth.emplace_back(&cloth);
    }
    engine::Transform* head = figure.transform().Find("torso/head");
    for (size_t i = 0; i < std::size(kHatNames); ++i) {
        // Under the head joint the hat follows the head's movement; without that joint it hangs on
        // the figure.
        engine::SceneObject& hat =
            scene.CreateObject(kHatNames[i], head != nullptr ? &head->gameObject() : &figure);
        BuildHat(scene, hat, static_cast<int>(i));
        hat.SetActive(false);
        outfit.Hats.emplace_back(&hat);
    }
}

}  // namespace content
