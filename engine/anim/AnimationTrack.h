#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Times are seconds into the clip.
struct RotationKey {
    float time = 0;
    Quaternion rotation;
};
struct PositionKey {
    float time = 0;
    Vector3 position;
};
// A rotation key written as Euler degrees, the way poses are thought of.
struct EulerKey {
    float time = 0;
    Vector3 degrees;
};

// The keys of one part of a figure: its local rotation (slerped between keys) and/or its local
// position (lerped). The part is named by a path of child names from the animated object:
// "" is the object itself, "body/armL" a grandchild. Before the first key a channel holds the
// first key's value, after the last the last one's.
struct Track {
    std::string path;
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;

    // Track::Rotation("body/armL", {{0, {-40, 0, 0}}, {0.3f, {40, 0, 0}}, {0.6f, {-40, 0, 0}}})
    static Track Rotation(std::string path, std::initializer_list<EulerKey> keys);
    static Track Quaternions(std::string path, std::initializer_list<RotationKey> keys);
    static Track Position(std::string path, std::initializer_list<PositionKey> keys);
    // Adds the other channel to the same part.
    Track& WithRotation(std::initializer_list<EulerKey> keys);
    Track& WithPosition(std::initializer_list<PositionKey> keys);
};

}  // namespace engine
