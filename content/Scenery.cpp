/*
 * Puts themed ground and props beside a road section and, separately, sets the sky and fog colours
 * that go with a theme. BuildScenery makes one seeded random generator and hands it by reference
 * to the builder of each theme in turn. A builder lays its ground below the road's lowest point,
 * asks SpotsAlong for places beside the control polygon and stands its props there. The finished
 * theme objects then go to the EnvironmentPart as a list. ApplyThemeLook takes no part in this and
 * writes only to the render settings.
 */
#include "content/Scenery.h"

#include <algorithm>
#include <cmath>

#include "content/Assets.h"
#include "engine/render/GroundPlane.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/services/Random.h"
#include "game/core/EnvironmentPart.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector3;
using game::EnvironmentTheme;

// The road top stands on its control points and its walls reach 5 below; the ground lies there.
constexpr float kGround = -5.f;

struct Spot {
    Vector3 at;     // beside the road, on the ground
    Vector3 right;  // unit, pointing away from the road on the spot's side
    float side;
};

// Distance from p to the edge a..b, seen from above.
float FlatDistanceToEdge(Vector3 p, Vector3 a, Vector3 b) {
    // Projects p onto the edge and holds the result between its two ends. For the edge (0, 0, 0)
    // to (10, 0, 0) and p at (13, 7, 4), t comes to 1.3 and is held to 1, so the distance is
    // hypot(3, 4) = 5; the height of 7 plays no part.
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float span = ex * ex + ez * ez;
    // An edge without flat extent has a span of zero: t stays 0 and the distance is taken to a,
    // with no division by zero.
    const float t =
        span > 0.f ? std::clamp(((p.x - a.x) * ex + (p.z - a.z) * ez) / span, 0.f, 1.f) : 0.f;
    return std::hypot(p.x - (a.x + ex * t), p.z - (a.z + ez * t));
}

// Spots every `step` units along both sides of the control polygon, `near`..`far` from it.
std::vector<Spot> SpotsAlong(const std::vector<Vector3>& points, float step, float nearDist,
                             float farDist, engine::Random& rng) {
    std::vector<Spot> spots;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 a = points[i];
        const Vector3 b = points[i + 1];
        const Vector3 along = engine::Normalize(b - a);
        // The cross product with up is level even where the road climbs, so `out` below is a
        // distance seen from above, the same measure the filter at the end uses.
        const Vector3 right = engine::Normalize(engine::Cross(engine::Vector3::Up(), along));
        const float length = engine::Distance(a, b);
        // An edge 30 long with a step of 11 has stations at 4, 15 and 26, so six spots. An edge of
        // 4 or less has none, which also keeps the division by `length` below away from zero.
        for (float d = 4.f; d < length; d += step) {
            for (float side : {-1.f, 1.f}) {
                const float out = rng.Range(nearDist, farDist);
                Vector3 p = a + along * (d + rng.Range(-1.f, 1.f)) + right * (out * side);
                // Replaces the height from the sum above with the road's height at station d,
                // lowered to the foot of the walls. The random shift along the edge is not counted
                // in it.
                p.y = a.y + (b.y - a.y) * (d / length) + kGround;
                spots.push_back({p, right * side, side});
            }
        }
    }
    // The road turns square corners, so a spot beside one edge can fall on the next: keep every
    // spot as far from all edges as it was put from its own.
    std::erase_if(spots, [&](const Spot& s) {
        // Heights are ignored, so an edge passing well above or below a spot still removes it.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            if (FlatDistanceToEdge(s.at, points[i], points[i + 1]) < nearDist)
                return true;
        }
        return false;
    });
    return spots;
}

engine::SceneObject& Group(engine::Scene& scene, engine::SceneObject& parent, const char* name) {
    return scene.CreateObject(name, &parent);
}

// The lowest of the points: the ground lies a fixed depth below it.
float Lowest(const std::vector<Vector3>& points) {
    // Needs at least one point; BuildScenery's size check sees to that.
    float y = points.front().y;
    for (const Vector3& p : points)
        y = std::min(y, p.y);
    return y;
}

// The ground the theme stands on: endless, drawn behind the meshes wherever they leave a gap.
void Ground(engine::Scene& scene, engine::SceneObject& theme, Color color, float height) {
    engine::SceneObject& ground = scene.CreateObject("ground", &theme);
    ground.transform().SetLocalPosition({0.f, height, 0.f});
    ground.AddComponent<engine::GroundPlane>().color = color;
}

// Both city themes are built here and differ only in prefix and colours. Taking `walls` as a
// reference to an array of three ties the table's size to the range `tone` is drawn from.
void City(engine::Scene& scene, engine::SceneObject& theme, const std::vector<Vector3>& points,
          engine::Random& rng, const char* prefix, Color ground, const Color (&walls)[3],
          Color roof) {
    Assets& a = SharedAssets();
    Ground(scene, theme, ground, Lowest(points) + kGround);
    auto roofMat = a.Material(std::string(prefix) + " roof", roof);
    // Blocks are not turned to the road, so a corner of the largest, 9 by 9, reaches about 6.4
    // from its spot. The near distance of 9 leaves some 2.6 to the control line; larger blocks
    // need a larger one.
    for (const Spot& s : SpotsAlong(points, 11.f, 9.f, 16.f, rng)) {
        const float w = rng.Range(5.f, 9.f);
        const float h = rng.Range(6.f, 24.f);
        // Used as an index without a check, so the whole-number Range must leave out its upper
        // bound.
        const int tone = rng.Range(0, 3);
        auto wall = a.Material(std::string(prefix) + " wall " + std::to_string(tone), walls[tone]);
        AddPart(scene, &theme.transform(), "block", a.box, wall, s.at + Vector3(0, h * 0.5f, 0),
                {w, h, rng.Range(5.f, 9.f)});
        // The slab is 0.6 thick and centred 0.3 above the block, so it rests on the top. Its depth
        // of 4 stays below the smallest block depth of 5, so it never overhangs.
        AddPart(scene, &theme.transform(), "roof", a.box, roofMat, s.at + Vector3(0, h + 0.3f, 0),
                {w * 0.8f, 0.6f, 4.f});
    }
}

void AbstractShapes(engine::Scene& scene, engine::SceneObject& theme,
                    const std::vector<Vector3>& points, engine::Random& rng) {
    Assets& a = SharedAssets();
    Ground(scene, theme, Color::FromBytes(226, 214, 240, 255), Lowest(points) + kGround);
    const Color tones[3] = {Color::FromBytes(255, 140, 170, 255),
                            Color::FromBytes(120, 200, 255, 255),
                            Color::FromBytes(255, 214, 102, 255)};
    for (const Spot& s : SpotsAlong(points, 9.f, 8.f, 20.f, rng)) {
        const int tone = rng.Range(0, 3);
        auto mat = a.Material("abstract " + std::to_string(tone), tones[tone]);
        const float size = rng.Range(1.5f, 4.5f);
        const bool ball = rng.Range(0, 2) == 0;
        // The height is that of the shape's centre, so the shapes hang in the air instead of
        // standing on their spots.
        engine::SceneObject& shape =
            AddPart(scene, &theme.transform(), "shape", ball ? a.sphere : a.box, mat,
                    s.at + Vector3(0, rng.Range(3.f, 12.f), 0), {size, size, size});
        shape.transform().SetLocalRotation(
            engine::Quaternion::Euler(rng.Range(0.f, 45.f), rng.Range(0.f, 90.f), 0));
    }
}

void Cones(engine::Scene& scene, engine::SceneObject& theme, const std::vector<Vector3>& points,
           engine::Random& rng) {
    Assets& a = SharedAssets();
    Ground(scene, theme, Color::FromBytes(242, 222, 186, 255), Lowest(points) + kGround);
    auto orange = a.Material("cone orange", Color::FromBytes(255, 122, 48, 255));
    auto white = a.Material("cone white", Color::FromBytes(250, 246, 240, 255));
    for (const Spot& s : SpotsAlong(points, 7.f, 7.f, 18.f, rng)) {
        const float h = rng.Range(2.f, 9.f);
        // The radius follows the height to keep the proportions: a cone 9 high is at most 2.88 in
        // radius, well inside the near distance of 7.
        const float r = h * rng.Range(0.22f, 0.32f);
        AddPart(scene, &theme.transform(), "cone", a.cone, orange, s.at + Vector3(0, h * 0.5f, 0),
                {r * 2, h, r * 2});
        // The cone narrows evenly to its tip, so at 0.45 of its height it is 1.1 r across; the
        // band's 1.15 r just shows around it. Change the height and the width together.
        AddPart(scene, &theme.transform(), "band", a.cylinder, white,
                s.at + Vector3(0, h * 0.45f, 0), {r * 1.15f, h * 0.1f, r * 1.15f});
    }
}

void Water(engine::Scene& scene, engine::SceneObject& theme, const std::vector<Vector3>& points,
           engine::Random& rng) {
    Assets& a = SharedAssets();
    // The water lies 1.5 higher than the other themes' ground. The buoys are raised by the same
    // 1.5: with a level road at 0, the spots are at -5 and both water and buoy centres at -3.5.
    Ground(scene, theme, Color::FromBytes(40, 150, 210, 255), Lowest(points) - 3.5f);
    auto red = a.Material("buoy red", Color::FromBytes(230, 60, 60, 255));
    auto white = a.Material("buoy white", Color::FromBytes(245, 245, 245, 255));
    for (const Spot& s : SpotsAlong(points, 16.f, 8.f, 22.f, rng)) {
        const Vector3 at = s.at + Vector3(0, 1.5f, 0);
        AddPart(scene, &theme.transform(), "buoy", a.cylinder, red, at, {1.f, 1.4f, 1.f});
        AddPart(scene, &theme.transform(), "cap", a.sphere, white, at + Vector3(0, 0.9f, 0),
                {0.8f, 0.8f, 0.8f});
    }
}

}  // namespace

void BuildScenery(engine::Scene& scene, engine::Transform& section,
                  const std::vector<Vector3>& points, unsigned seed) {
    // Without an edge there is nothing to place props along, and the section gets no "Environment"
    // object at all.
    if (points.size() < 2)
        return;
    // Every theme draws from this one sequence, so an extra draw in one builder, or a new order of
    // builders, changes the scenery of the themes built after it.
    engine::Random rng(seed);
    engine::SceneObject& env = scene.CreateObject("Environment", &section.gameObject());
    auto& part = env.AddComponent<game::EnvironmentPart>();

    const Color blue[3] = {Color::FromBytes(70, 110, 190, 255), Color::FromBytes(90, 150, 210, 255),
                           Color::FromBytes(50, 80, 140, 255)};
    const Color purple[3] = {Color::FromBytes(140, 80, 190, 255),
                             Color::FromBytes(190, 100, 200, 255),
                             Color::FromBytes(100, 60, 150, 255)};
    engine::SceneObject& blueCity = Group(scene, env, "BlueCity");
    City(scene, blueCity, points, rng, "blue", Color::FromBytes(60, 80, 110, 255), blue,
         Color::FromBytes(220, 235, 255, 255));
    engine::SceneObject& purpleCity = Group(scene, env, "PurpleCity");
    City(scene, purpleCity, points, rng, "purple", Color::FromBytes(80, 50, 110, 255), purple,
         Color::FromBytes(255, 200, 240, 255));
    engine::SceneObject& abstractShapes = Group(scene, env, "Abstract");
    AbstractShapes(scene, abstractShapes, points, rng);
    engine::SceneObject& cones = Group(scene, env, "ConeAbstract");
    Cones(scene, cones, points, rng);
    engine::SceneObject& water = Group(scene, env, "Water");
    Water(scene, water, points, rng);
    // All the themes are built and handed over together; none is chosen or switched off here.
    part.themes = {&blueCity, &purpleCity, &abstractShapes, &cones, &water};
}

void ApplyThemeLook(EnvironmentTheme theme, engine::RenderSettings& s) {
    struct Look {
        Color top, bottom, fog;
    };
    // Rows are picked by the theme's numeric value, so their order must follow the enum, and a new
    // theme needs both a row and a higher upper bound in the clamp.
    static const Look looks[] = {
        {Color::FromBytes(70, 130, 220, 255), Color::FromBytes(190, 220, 250, 255),
         Color::FromBytes(180, 210, 245, 255)},
        {Color::FromBytes(90, 50, 160, 255), Color::FromBytes(240, 170, 220, 255),
         Color::FromBytes(225, 170, 220, 255)},
        {Color::FromBytes(150, 120, 230, 255), Color::FromBytes(255, 230, 240, 255),
         Color::FromBytes(245, 225, 245, 255)},
        {Color::FromBytes(255, 150, 90, 255), Color::FromBytes(255, 236, 200, 255),
         Color::FromBytes(255, 226, 190, 255)},
        {Color::FromBytes(30, 120, 200, 255), Color::FromBytes(170, 225, 250, 255),
         Color::FromBytes(160, 215, 245, 255)},
    };
    // A value outside the table takes the nearest row: -1 gives the first, 7 the last.
    const int i = std::clamp(static_cast<int>(theme), 0, 4);
    s.skyTopColor = looks[i].top;
    s.skyBottomColor = looks[i].bottom;
    s.fogColor = looks[i].fog;
    // Clearing to the sky's bottom colour lets any part of the picture left undrawn blend with the
    // horizon.
    s.clearColor = looks[i].bottom;
    s.fog = true;
}

}  // namespace content
