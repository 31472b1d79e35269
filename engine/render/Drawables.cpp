/*
 * Keeps three unordered lists and a cached world matrix for each entry. Each item stores its own
 * index in drawSlot_, -1 when it is in no list, so joining or leaving twice does nothing and
 * removal needs no search.
 */
#include "engine/render/Drawables.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/ui/WorldImage.h"
#include "engine/ui/WorldText.h"

namespace engine {

const Matrix4& Drawables::Refresh(const Transform& transform, Matrix4& world, uint64_t& stamp,
                                  bool& known) {
    bool moved = !known;
    for (const Transform* t = &transform; t != nullptr && !moved; t = t->parent())
        moved = t->changeStamp() > stamp;
    if (moved) {
        world = transform.localToWorldMatrix();
        // The latest stamp overall, not the transform's own, so one number covers the whole parent
        // chain.
        stamp = Transform::lastChangeStamp();
        known = true;
    }
    return world;
}

template <class T>
void Drawables::Join(std::vector<Entry<T>>& list, T& item) {
    if (item.drawSlot_ >= 0)
        return;
    item.drawSlot_ = static_cast<int>(list.size());
    list.push_back({&item, {}, 0, false});
}

template <class T>
void Drawables::Leave(std::vector<Entry<T>>& list, T& item) {
    if (item.drawSlot_ < 0)
        return;
    const auto slot = static_cast<size_t>(item.drawSlot_);
    list[slot] = list.back();
    list[slot].item->drawSlot_ = item.drawSlot_;
    list.pop_back();
    // Must come last: when the item is itself the final entry, the lines above write its old slot
    // back to it.
    item.drawSlot_ = -1;
}

void Drawables::Add(MeshRenderer& renderer) {
    Join(meshes_, renderer);
}
void Drawables::Remove(MeshRenderer& renderer) {
    Leave(meshes_, renderer);
}
void Drawables::Add(WorldText& label) {
    Join(labels_, label);
}
void Drawables::Remove(WorldText& label) {
    Leave(labels_, label);
}
void Drawables::Add(WorldImage& image) {
    Join(images_, image);
}
void Drawables::Remove(WorldImage& image) {
    Leave(images_, image);
}

}  // namespace engine
