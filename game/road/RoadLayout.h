#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace RoadCreator {

// One road section as a layout file holds it (JSON):
//
//   {"name": "Zigzag",                 what the layout is called, optional
//    "points": [[x, y, z], ...],       control points in the section's local space, 2 or more
//    "turnCurvePercent": 0.2,          0..0.5, optional
//    "thickness": 5,                   > 0, optional
//    "speed": 10,                      >= 0, optional
//    "elements": [{"kind": "cash", "position": 12, "offset": -1.5}, ...]}   optional
//
// An element's position is its distance along the section; offset (default 0) moves it sideways,
// to the right of travel when positive. "doors" may say which side holds the good door,
// "goodSide": "left" (the default) or "right". A "group" has "children", an array of elements
// whose positions count from the group's and whose offsets add to the group's.
//
// Every key not listed is an error, so a misspelt one cannot pass silently; so is a control
// point that repeats the one before (an edge of no length).
enum class ElementKind { Cash, Doors, Npc, Ammo, Medkit, Trash, Finish, Group };

std::string_view KindName(ElementKind kind);

enum class DoorSide { Left, Right };

struct ElementLayout {
    ElementKind kind = ElementKind::Cash;
    float position = 0.0f;
    float offset = 0.0f;
    DoorSide goodSide = DoorSide::Left;
    std::vector<ElementLayout> children;
};

struct RoadLayout {
    std::string name;
    std::vector<engine::Vector3> points;
    float turnCurvePercent = 0.2f;
    float thickness = 5.0f;
    float speed = 10.0f;
    std::vector<ElementLayout> elements;
};

// Bounds that keep a hostile or mistyped file from asking for absurd work: sections are a few
// hundred units long, and the corner sampling grows with the distance from the local origin.
struct LayoutLimits {
    static constexpr float kMaxCoordinate = 1000.0f;
    static constexpr float kMaxSectionLength = 10000.0f;
    static constexpr int kMaxPoints = 200;
    static constexpr float kMaxPosition = 10000.0f;
    static constexpr float kMaxOffset = 1000.0f;
    static constexpr float kMaxThickness = 1000.0f;
    static constexpr float kMaxSpeed = 1000.0f;
    static constexpr int kMaxDepth = 64;
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
};

// What is wrong with a layout: the file, the field (a path such as "elements[3].position",
// or "(top level)"), and why.
struct LayoutError {
    std::string file;
    std::string field;
    std::string reason;

    // One line: what came from the file is already escaped in field and reason.
    std::string Message() const;
};

// `file` only names the text in messages.
std::optional<RoadLayout> ParseRoadLayout(std::string_view text, std::string_view file,
                                          LayoutError& error);
std::optional<RoadLayout> LoadRoadLayout(const std::filesystem::path& file, LayoutError& error);

}  // namespace RoadCreator
