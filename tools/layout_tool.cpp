// Helper of make-levels.py: builds a layout's road with the game's own code, lines up every
// straight that heads along +z exactly, and tells where the straights lie along the road.
//
// The runner's bullets fly straight ahead only at a heading of exactly 0, but the straight after a
// corner starts a little off its edge (half a spacing beyond the curve's last point, along the
// curve's last direction), so it leans by a few hundredths of a degree. Moving the edge's far
// control point sideways by the same amount makes that straight's two ends share their x to
// the last bit. Only the float arithmetic the game itself does can tell when they do, so the
// search runs here rather than in the script.
//
//   coinroad_layout_tool LAYOUT.json
//
// prints {"points": [[x, y, z], ...], "straights": [{"from": d, "to": d, "heading": h}, ...]},
// the control points as the shortest decimals that read back as the same floats, and each
// straight's first and last road distance with its heading in degrees.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/road/GroupPath.h"
#include "game/road/LinearPath.h"
#include "game/road/RoadLayout.h"

namespace {

using engine::Vector3;

struct Straight {
    Vector3 start;
    Vector3 end;
    size_t firstPoint = 0;
    size_t lastPoint = 0;
};

// The road's straights, one per edge, in order, as the game builds them.
std::vector<Straight> Straights(const std::vector<Vector3>& points, float turnCurvePercent,
                                size_t* pointCount = nullptr) {
    engine::Scene scene;
    auto& section = scene.CreateObject("section").AddComponent<RoadCreator::GroupPath>();
    section.points = points;
    section.SetTurnCurvePercent(turnCurvePercent);
    section.CalculateEvenlySpacedPoints();
    std::vector<Straight> out;
    size_t at = 0;
    for (const auto& path : section.Paths()) {
        const size_t n = path->EvenlyPoints().size();
        if (const auto* line = dynamic_cast<const RoadCreator::LinearPath*>(path.get())) {
            out.push_back({line->points[0], line->points[1], at, at + n - 1});
        }
        at += n;
    }
    if (pointCount != nullptr)
        *pointCount = section.EvenlyPoints().size();
    return out;
}

bool AlongZ(Vector3 from, Vector3 to) {
    return to.z - from.z > 1.f && std::fabs(to.x - from.x) < 0.5f;
}

// Moves points[edge + 1].x until the edge's straight keeps one x from end to end. The far
// point's x moves the straight's end and, through the corner curve before it, its start too, so
// secant steps come close and a walk over the neighbouring floats lands on it.
bool LineUpX(std::vector<Vector3>& points, size_t edge, float c) {
    auto gap = [&](float x) {
        points[edge + 1].x = x;
        const Straight s = Straights(points, c)[edge];
        return s.end.x - s.start.x;
    };
    float x0 = points[edge].x;
    float g0 = gap(x0);
    float x1 = x0 - g0 / (1.f - c);
    for (int i = 0; i < 30 && g0 != 0.f; ++i) {
        const float g1 = gap(x1);
        if (g1 == 0.f || g1 == g0)
            break;
        const float next = x1 - g1 * (x1 - x0) / (g1 - g0);
        x0 = x1;
        g0 = g1;
        x1 = next;
    }
    const float centre = x1;
    if (gap(centre) == 0.f)
        return true;
    float up = centre, down = centre;
    for (int i = 0; i < 3000; ++i) {
        up = std::nextafter(up, INFINITY);
        if (gap(up) == 0.f)
            return true;
        down = std::nextafter(down, -INFINITY);
        if (gap(down) == 0.f)
            return true;
    }
    return false;
}

// The corner's curve drops its points every half unit along its length, so a point that comes
// or goes makes the straight's start jump, and some edges have no x that fits. A slightly
// longer or shorter edge moves the curve's points and gives the search another chance.
bool LineUp(std::vector<Vector3>& points, size_t edge, float c) {
    const Vector3 authored = points[edge + 1];
    for (int k = 0; k <= 40; ++k) {
        const float dz = 0.02f * static_cast<float>((k + 1) / 2) * (k % 2 == 0 ? 1.f : -1.f);
        points[edge + 1] = authored;
        points[edge + 1].z += dz;
        if (LineUpX(points, edge, c))
            return true;
    }
    points[edge + 1] = authored;
    return false;
}

void Number(std::string& s, float v) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v == 0.f ? 0.f : v);
    s.append(text, r.ptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LAYOUT.json\n", argv[0]);
        return 2;
    }
    RoadCreator::LayoutError error;
    std::optional<RoadCreator::RoadLayout> layout = RoadCreator::LoadRoadLayout(argv[1], error);
    if (!layout) {
        std::fprintf(stderr, "%s\n", error.Message().c_str());
        return 2;
    }
    std::vector<Vector3>& points = layout->points;
    const float c = layout->turnCurvePercent;
    // The first straight starts at the first control point, so only later ones can lean.
    for (size_t edge = 1; edge + 1 < points.size(); ++edge) {
        if (AlongZ(points[edge], points[edge + 1]) && !LineUp(points, edge, c)) {
            std::fprintf(stderr, "%s: edge %zu cannot be lined up along z\n", argv[1], edge);
            return 1;
        }
    }
    size_t count = 0;
    const std::vector<Straight> straights = Straights(points, c, &count);
    // Elements are placed at distance / length of the points' chain, length being half a
    // spacing per point: point i lies at i / (count - 1) of it.
    const float length = static_cast<float>(count) * 0.5f;
    const float perPoint = count > 1 ? length / static_cast<float>(count - 1) : 0.f;
    std::string s = "{\"points\": [";
    for (size_t i = 0; i < points.size(); ++i) {
        s += i == 0 ? "[" : ", [";
        Number(s, points[i].x);
        s += ", ";
        Number(s, points[i].y);
        s += ", ";
        Number(s, points[i].z);
        s += "]";
    }
    s += "], \"straights\": [";
    for (size_t i = 0; i < straights.size(); ++i) {
        const Straight& st = straights[i];
        const float heading = std::atan2(st.end.x - st.start.x, st.end.z - st.start.z);
        s += i == 0 ? "{\"from\": " : ", {\"from\": ";
        Number(s, static_cast<float>(st.firstPoint) * perPoint);
        s += ", \"to\": ";
        Number(s, static_cast<float>(st.lastPoint) * perPoint);
        s += ", \"heading\": ";
        Number(s, heading * 57.29578f);
        s += "}";
    }
    s += "]}\n";
    std::fputs(s.c_str(), stdout);
    return 0;
}
