/*
 * Builds one layout's road section in a private scene and reports its measurements as a single
 * line of JSON. Loading comes first, and a failure there returns 2 before anything is built or
 * sent to `out`. The text is pieced together by hand in one string, with two small helpers for
 * floats and vectors, and is written only at the end.
 */
#include "app/InspectRoad.h"

#include <charconv>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/core/Element.h"
#include "game/road/CurvePath.h"
#include "game/road/GroupPath.h"
#include "game/road/RoadLayout.h"
#include "game/road/RoadSectionBuilder.h"

namespace app {

namespace {

// Shortest text that reads back as the same float, so the figures are those the game uses.
void Number(std::string& s, float v) {
    // The longest shortest-form floats, such as -1.17549435e-38, take 15 characters, so 32 leave
    // room to spare.
    char text[32];
    // Negative zero compares equal to 0.0f, so it is swapped for plain zero and prints as 0, not
    // -0.
    const auto r = std::to_chars(text, text + sizeof text, v == 0.0f ? 0.0f : v);
    s.append(text, r.ptr);
}

void Vector(std::string& s, engine::Vector3 v) {
    s += '[';
    Number(s, v.x);
    s += ',';
    Number(s, v.y);
    s += ',';
    Number(s, v.z);
    s += ']';
}

}  // namespace

int InspectRoad(const std::string& file, std::FILE* out, std::FILE* err) {
    RoadCreator::LayoutError error;
    const std::optional<RoadCreator::RoadLayout> layout = RoadCreator::LoadRoadLayout(file, error);
    if (!layout) {
        std::fprintf(err, "%s\n", error.Message().c_str());
        return 2;
    }

    engine::Scene scene;
    std::vector<RoadCreator::BuiltElement> built;
    RoadCreator::GroupPath& section =
        RoadCreator::BuildRoadSection(scene, *layout, nullptr, &built);
    // No frame runs in this scene, so the section is initialised by hand before its length, points
    // and paths are read.
    section.Init();

    std::string s = "{\"length\":";
    Number(s, section.Length());
    s += ",\"pointCount\":" + std::to_string(section.EvenlyPoints().size());
    s += ",\"endPoint\":";
    Vector(s, section.EndPoint());
    s += ",\"outDirection\":";
    Vector(s, section.OutDirection());
    s += ",\"subPaths\":[";
    for (size_t i = 0; i < section.Paths().size(); ++i) {
        const RoadCreator::Path& path = *section.Paths()[i];
        // A path of another type than CurvePath is reported as linear.
        const bool curve = dynamic_cast<const RoadCreator::CurvePath*>(&path) != nullptr;
        s += i == 0 ? "" : ",";
        s += std::string("{\"kind\":\"") + (curve ? "curve" : "linear") +
             "\",\"points\":" + std::to_string(path.EvenlyPoints().size()) + "}";
    }
    s += "],\"mesh\":{";
    // The section makes its road mesh when it is first drawn; the report asks for it as a draw
    // would.
    auto* renderer = section.GetComponent<engine::MeshRenderer>();
    // Without a renderer or mesh the report keeps its shape: 0 vertices and indices [0,0,0].
    const engine::Mesh* mesh = renderer != nullptr ? renderer->drawnMesh().get() : nullptr;
    s += "\"vertices\":" + std::to_string(mesh != nullptr ? mesh->vertices.size() : 0);
    s += ",\"indices\":[";
    for (int i = 0; i < 3; ++i) {
        s += i == 0 ? "" : ",";
        s += std::to_string(mesh != nullptr ? mesh->GetTriangles(i).size() : 0);
    }
    s += "]},\"elements\":[";
    for (size_t i = 0; i < built.size(); ++i) {
        const game::GroupElement* element = built[i].element.get();
        s += i == 0 ? "" : ",";
        s +=
            "{\"kind\":\"" + std::string(RoadCreator::KindName(built[i].kind)) + "\",\"distance\":";
        Number(s, element != nullptr ? element->Position() : 0.0f);
        s += ",\"position\":";
        // The offset runs along the element's own x axis: offset 2 on an unrotated, unscaled
        // element at (0,0,10) gives [2,0,10].
        Vector(s, element != nullptr
                      ? element->transform().TransformPoint({built[i].offset, 0.0f, 0.0f})
                      : engine::Vector3{});
        s += '}';
    }
    s += "]}\n";
    std::fputs(s.c_str(), out);
    return 0;
}

}  // namespace app
