#include "engine/anim/detail/PoseTargets.h"

#include <cassert>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"

namespace engine::detail {

void CollectBindings(const AnimationClip& clip, std::vector<BindingSpec>& specs,
                     std::vector<uint16_t>& trackBindings) {
    trackBindings.clear();
    for (const Track& track : clip.tracks()) {
        size_t i = 0;
        while (i < specs.size() && specs[i].path != track.path) ++i;
        if (i == specs.size()) specs.push_back({track.path});
        specs[i].rotation = specs[i].rotation || !track.rotations.empty();
        specs[i].position = specs[i].position || !track.positions.empty();
        assert(i < UINT16_MAX && "a figure of more parts than anyone will build");
        trackBindings.push_back(static_cast<uint16_t>(i));
    }
}

void SampleClip(const AnimationClip& clip, const std::vector<uint16_t>& trackBindings,
                float seconds, PoseValue* pose) {
    const std::vector<Track>& tracks = clip.tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Track& track = tracks[i];
        PoseValue& out = pose[trackBindings[i]];
        if (!track.rotations.empty()) out.rotation = track.SampleRotation(seconds);
        if (!track.positions.empty()) out.position = track.SamplePosition(seconds);
    }
}

void PoseTargets::Reset(const std::vector<BindingSpec>& specs) {
    specs_ = &specs;
    targets_.assign(specs.size(), Target{});
}

SceneObject* PoseTargets::Find(SceneObject& root, size_t i) {
    Target& target = targets_[i];
    const std::string& path = (*specs_)[i].path;
    Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
    if (t == nullptr) {
        if (!target.warned) {
            target.warned = true;
            Log::Error("animated part '" + path + "' not found below '" + root.name() + "'");
        }
        target.object = nullptr;
        return nullptr;
    }
    SceneObject& object = t->gameObject();
    target.object = Ref<SceneObject>(&object);
    // Only reached for a part not held before: a first find, or a new part in place of a
    // destroyed one, whose own placement is its rest.
    target.rest = {t->localRotation(), t->localPosition()};
    return &object;
}

void PoseTargets::Resolve(SceneObject& root) {
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i].object.get() == nullptr) Find(root, i);
    }
}

void PoseTargets::Write(SceneObject& root, const PoseValue* pose) {
    const std::vector<BindingSpec>& specs = *specs_;
    for (size_t i = 0; i < targets_.size(); ++i) {
        SceneObject* object = targets_[i].object.get();
        if (object == nullptr && (object = Find(root, i)) == nullptr) continue;
        Transform& t = object->transform();
        if (specs[i].rotation) t.SetLocalRotation(pose[i].rotation);
        if (specs[i].position) t.SetLocalPosition(pose[i].position);
    }
}

}  // namespace engine::detail
