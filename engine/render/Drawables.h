#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4.h"

namespace engine {

class MeshRenderer;
class Transform;
class WorldImage;
class WorldText;

// The mesh renderers, world labels and world images that are active and enabled, in packed lists
// the renderer walks instead of the whole scene tree. Components join on OnActivate and leave on
// OnDeactivate (which the scene also calls the moment one is destroyed), so the lists never
// hold one that is gone. Leaving moves the last entry into the gap: order is not kept, which
// costs nothing since the renderer sorts what it draws. The engine owns one, reached through
// Engine::drawables(); components of a scene without an engine are never drawn.
class Drawables {
  public:
    template <class T>
    struct Entry {
        T* item;
        // The placement last worked out, and the change stamp it was worked out at.
        mutable Matrix4 world;
        mutable uint64_t stamp = 0;
        mutable bool known = false;
    };

    Drawables() = default;
    Drawables(const Drawables&) = delete;
    Drawables& operator=(const Drawables&) = delete;

    const std::vector<Entry<MeshRenderer>>& meshes() const { return meshes_; }
    const std::vector<Entry<WorldText>>& labels() const { return labels_; }
    const std::vector<Entry<WorldImage>>& images() const { return images_; }

    // The entry's local-to-world matrix, worked out again only when its transform or an
    // ancestor has changed since: most of a level stands still.
    template <class T>
    static const Matrix4& WorldOf(const Entry<T>& entry);

    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(WorldText& label);
    void Remove(WorldText& label);
    void Add(WorldImage& image);
    void Remove(WorldImage& image);

  private:
    static const Matrix4& Refresh(const Transform& transform, Matrix4& world, uint64_t& stamp,
                                  bool& known);
    template <class T>
    static void Join(std::vector<Entry<T>>& list, T& item);
    template <class T>
    static void Leave(std::vector<Entry<T>>& list, T& item);

    std::vector<Entry<MeshRenderer>> meshes_;
    std::vector<Entry<WorldText>> labels_;
    std::vector<Entry<WorldImage>> images_;
};

template <class T>
const Matrix4& Drawables::WorldOf(const Entry<T>& entry) {
    return Refresh(entry.item->transform(), entry.world, entry.stamp, entry.known);
}

}  // namespace engine
