/*
 * Links clips to scene objects through a table of parts. CollectBindings gives each track an index
 * into that table, SampleClip fills a pose array by the same indexes, and PoseTargets writes the
 * pose to the objects found by path. Reset must come before the other PoseTargets methods. Change
 * stamps kept by Write let later calls skip or detect parts nobody has touched.
 */
#include "engine/anim/detail/PoseTargets.h"

#include <cassert>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"

namespace engine::detail {

// Adds to parts but refills trackBindings. With parts Arm and Leg present, tracks Leg and Head
// give bindings 1, 2 and append Head.
void CollectBindings(const AnimationClip& clip, std::vector<PartBinding>& parts,
                     std::vector<uint16_t>& trackBindings) {
    trackBindings.clear();
    for (const Track& track : clip.tracks()) {
        size_t i = 0;
        while (i < parts.size() && parts[i].path != track.path)
            ++i;
        if (i == parts.size())
            parts.push_back({track.path});
        // Flags are only ever switched on, so an entry ends up with every channel any clip keys.
        parts[i].rotation = parts[i].rotation || !track.rotations.empty();
        parts[i].position = parts[i].position || !track.positions.empty();
        assert(i < UINT16_MAX && "a figure of more parts than anyone will build");
        trackBindings.push_back(static_cast<uint16_t>(i));
    }
}

void SampleClip(const AnimationClip& clip, const std::vector<uint16_t>& trackBindings,
                float seconds, PoseValue* pose) {
    // The track-by-track path below runs only when the clip's own sampler declines. There,
    // channels without keys leave the pose entry as it was.
    if (clip.sampler().Sample(trackBindings, seconds, pose))
        return;
    const std::vector<TrackSampler>& samplers = clip.samplers();
    for (size_t i = 0; i < samplers.size(); ++i) {
        const TrackSampler& s = samplers[i];
        PoseValue& out = pose[trackBindings[i]];
        if (s.hasRotation())
            out.rotation = s.Rotation(seconds);
        if (s.hasPosition())
            out.position = s.Position(seconds);
    }
}

// Keeps a pointer to parts, not a copy, so the table must outlive its use here.
void PoseTargets::Reset(const std::vector<PartBinding>& parts) {
    parts_ = &parts;
    looked_ = false;
    targets_.assign(parts.size(), Target{});
    for (size_t i = 0; i < parts.size(); ++i) {
        targets_[i].rotation = parts[i].rotation;
        targets_[i].position = parts[i].position;
    }
}

SceneObject* PoseTargets::Find(SceneObject& root, size_t i) {
    Target& target = targets_[i];
    const std::string& path = (*parts_)[i].path;
    Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
    if (t == nullptr) {
        // A missing part is searched for again on each call but logged once until the next Reset.
        if (!target.warned) {
            target.warned = true;
            Log::Error("animated part '" + path + "' not found below '" + root.name() + "'");
        }
        target.object = nullptr;
        target.seen = nullptr;
        return nullptr;
    }
    SceneObject& object = t->gameObject();
    target.object = Ref<SceneObject>(&object);
    target.seen = &object;
    // Only reached for a part not held before: a first find, or a new part in place of a
    // destroyed one, whose own placement is its rest.
    target.rest = {t->localRotation(), t->localPosition()};
    return &object;
}

// Refreshes the cached pointers only when the scene's tree version has changed.
void PoseTargets::Look(const SceneObject& root) {
    const uint64_t tree = root.scene().treeVersion();
    if (looked_ && tree == tree_)
        return;
    for (Target& target : targets_)
        target.seen = target.object.get();
    tree_ = tree;
    looked_ = true;
}

void PoseTargets::Resolve(SceneObject& root) {
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i].object.get() == nullptr)
            Find(root, i);
    }
}

// Returns false if any part was missing on entry, even if it was found and written during this
// call.
bool PoseTargets::Write(SceneObject& root, const PoseValue* pose, const uint8_t* steady) {
    bool allThere = true;
    Look(root);
    // Find changes a target's fields, never the table itself.
    Target* const targets = targets_.data();
    const size_t n = targets_.size();
    for (size_t i = 0; i < n; ++i) {
        Target& target = targets[i];
        SceneObject* object = Live(target);
        if (object == nullptr) {
            allThere = false;
            if ((object = Find(root, i)) == nullptr)
                continue;
        } else if (steady != nullptr && steady[i] != 0 &&
                   object->transform().changeStamp() == target.written) {
            continue;
        }
        Transform& t = object->transform();
        if (target.rotation)
            t.SetLocalRotation(pose[i].rotation);
        if (target.position)
            t.SetLocalPosition(pose[i].position);
        // Read after both setters, so any later change by others shows as a different stamp and
        // even a steady part is written again.
        target.written = t.changeStamp();
    }
    return allThere;
}

// True only if every part is there and unchanged since Write last set it.
bool PoseTargets::InPlace(const SceneObject& root) {
    Look(root);
    for (const Target& target : targets_) {
        const SceneObject* object = Live(target);
        if (object == nullptr || object->transform().changeStamp() != target.written)
            return false;
    }
    return true;
}

}  // namespace engine::detail
