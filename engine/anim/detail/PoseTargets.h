#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class AnimationClip;
class SceneObject;
}  // namespace engine

namespace engine::detail {

// One animated part of a figure and the channels some clip keys on it.
struct PartBinding {
    std::string path;
    bool rotation = false;
    bool position = false;
};

struct PoseValue {
    Quaternion rotation;
    Vector3 position;
};

// Adds the parts the clip's tracks name to parts (equal paths share one binding) and gives
// each track its binding index in trackBindings.
void CollectBindings(const AnimationClip& clip, std::vector<PartBinding>& parts,
                     std::vector<uint16_t>& trackBindings);

// Overwrites, in pose, the channels the clip keys, sampled `seconds` into it.
void SampleClip(const AnimationClip& clip, const std::vector<uint16_t>& trackBindings,
                float seconds, PoseValue* pose);

// The transforms a pose goes to, found by path below a root object. They are held as Refs:
// a part that is destroyed (an outfit swap) is looked up again by its path, and one that cannot
// be found is looked for again each frame until it appears, after one log line.
class PoseTargets {
  public:
    // Sizes every table; the parts must outlive this (they belong to the controller or clip
    // player that holds both).
    void Reset(const std::vector<PartBinding>& parts);
    size_t size() const { return targets_.size(); }
    // The part's local placement when it was found: what a state that does not key the part
    // puts back.
    const PoseValue& rest(size_t i) const { return targets_[i].rest; }
    // Finds what is missing; then rest() holds for every part that exists.
    void Resolve(SceneObject& root);
    // False if a part had to be looked for (and so took a new rest placement) on the way.
    // `steady` (or null) marks the parts whose pose is the one the last Write gave them: those
    // still in place are left alone.
    bool Write(SceneObject& root, const PoseValue* pose, const uint8_t* steady = nullptr);
    // Every part is there and none has been moved, turned or reparented since the last Write:
    // writing the same pose again would change nothing.
    bool InPlace(const SceneObject& root);

  private:
    struct Target {
        Ref<SceneObject> object;
        // What `object` resolved to when the scene's tree was last seen at tree_.
        SceneObject* seen = nullptr;
        PoseValue rest;
        bool rotation = false;
        bool position = false;
        bool warned = false;
        // The part's change stamp as the last Write left it.
        uint64_t written = 0;
    };
    SceneObject* Find(SceneObject& root, size_t i);
    // Brings every `seen` up to date when the tree has changed since the last look.
    void Look(const SceneObject& root);
    // The part if it is there, as object.get() would answer, valid after Look.
    static SceneObject* Live(const Target& target) {
        SceneObject* object = target.seen;
        return object != nullptr && !object->destroyed() ? object : nullptr;
    }

    const std::vector<PartBinding>* parts_ = nullptr;
    std::vector<Target> targets_;
    // Resolving a Ref is a table lookup per part per frame. Nothing is freed without the
    // scene's tree version changing, and a part destroyed but not yet freed carries its own
    // mark, so while the version stands the pointers read last time answer the same. Reset
    // forgets them; a new version (anything made, freed or moved in the tree) reads them again.
    uint64_t tree_ = 0;
    bool looked_ = false;
};

}  // namespace engine::detail
