#pragma once

#include <string>
#include <vector>

#include "engine/render/gl/PassProgram.h"

namespace engine {

struct RenderSettings;
struct RenderStats;
struct RenderView;

// The sky and the ground plane behind the meshes, drawn after the solid ones at the far plane
// with the depth test on, so only the pixels no mesh covered are filled.
class BackdropPass {
  public:
    // On failure `error` names the program that did not build.
    explicit BackdropPass(std::string* error);

    void Draw(const RenderView& view, const RenderSettings& settings, RenderStats& stats);

  private:
    struct Vertex {
        float x, y;
        float r, g, b;
    };

    PassProgram program_;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    // Kept between frames so a steady view allocates nothing.
    std::vector<Vertex> vertices_;
};

}  // namespace engine
