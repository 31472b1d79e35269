#pragma once

#include <cstddef>
#include <memory>

#include "engine/Engine.h"
#include "engine/draw/Color.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiSystem.h"

namespace testsupport {

struct DemoOptions {
    // Scenery pieces along the road (buildings, trees, bushes, cones, figures): the default
    // makes about 300 objects and 20k triangles, a full level's worth.
    int props = 256;
    bool interface = true;
    bool labels = true;
    bool particles = true;
};

// A road-like scene to look at and to time the renderer with, built without the game: a long
// textured road whose lane texture scrolls, a runner of simple parts, props on both sides,
// fog and sky, a few world labels, a snow emitter and an interface with bars, a radial gauge
// and buttons. Owns the engine and the services the renderer reads, in an order that lets
// the scene go first.
class DemoWorld {
  public:
    explicit DemoWorld(const DemoOptions& options = {});
    ~DemoWorld();
    DemoWorld(const DemoWorld&) = delete;
    DemoWorld& operator=(const DemoWorld&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::RenderSettings& settings() { return settings_; }
    // Objects with a mesh renderer, and the triangles of all their sub-meshes.
    int meshObjects() const { return meshObjects_; }
    size_t triangles() const { return triangles_; }
    // The road surface's base colour, for checks on screenshots.
    static engine::Color AsphaltColor();

  private:
    void Build(const DemoOptions& options);

    engine::RenderSettings settings_;
    engine::ParticleSystem particles_;
    std::unique_ptr<engine::UiSystem> ui_;
    std::unique_ptr<engine::Engine> engine_;
    int meshObjects_ = 0;
    size_t triangles_ = 0;
};

}  // namespace testsupport
