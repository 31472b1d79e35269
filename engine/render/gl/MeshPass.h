#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/math/Matrix4.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/PassProgram.h"

namespace engine {

class Drawables;
class Material;
struct RenderSettings;
struct RenderStats;
struct RenderView;

// The scene's meshes with one directional light, ambient and linear fog. Prepare gathers the
// active mesh renderers from their packed list, leaves out what lies outside the view or deep
// in fog, and sorts the rest into batches of the same mesh, sub-mesh and material look, each
// one instanced draw with a per-instance model matrix and colour (so props of one shape in
// many colours are one draw); Draw then draws the solid batches near to far, or the
// see-through ones far to near.
class MeshPass {
  public:
    // On failure `error` names the program that did not build.
    explicit MeshPass(std::string* error);

    void Prepare(const Drawables& drawables, const RenderView& view, GlResourceCache& cache,
                 RenderStats& stats);
    void Draw(const RenderView& view, const RenderSettings& settings, GLuint whiteTexture,
              bool blended, RenderStats& stats);

    // What makes two pieces drawable in one instanced call, besides mesh and texture (the
    // colour goes with each instance). Kept as plain finite numbers, so sorting stays a strict
    // order even if a material holds a NaN.
    struct Look {
        std::array<float, 4> uvTransform{};
        float lit = 1.0f;
        int order = 0;
        bool doubleSided = false;

        static Look Of(const Material& m);
        friend bool operator==(const Look&, const Look&) = default;
        friend auto operator<=>(const Look&, const Look&) = default;
    };

  private:
    struct Piece {
        const GpuMesh* mesh;
        int subMesh;
        GLuint texture;
        Look look;
        std::array<float, 4> color;
        int instance;
        float depth;
        bool blended;
        // Placed by a mirroring transform (negative scale on an odd number of axes), which
        // turns the winding of its triangles around.
        bool mirrored;
    };
    struct Batch {
        size_t begin, end;
        float nearest;
        bool blended;
    };

    void Collect(const Drawables& drawables, const RenderView& view, GlResourceCache& cache,
                 RenderStats& stats);
    void SortIntoBatches();
    void Upload();
    GpuMesh::Range Span(const GpuMesh::Range& range, GLsizei copies, int instance,
                        const RenderView& view) const;

    // Plain and textured.
    PassProgram programs_[2];
    GlBuffer instanceBuffer_;
    size_t instanceCapacity_ = 0;
    // Kept between frames so a steady scene allocates nothing.
    // Per object: its model and normal matrices.
    std::vector<float> instances_;
    // The placement of each instance, for culling the chunks of a large mesh.
    std::vector<Matrix4> worlds_;
    std::vector<Piece> pieces_;
    std::vector<Batch> batches_;
    // Per piece in batch order: its object's matrices and its own colour.
    std::vector<float> stream_;
};

}  // namespace engine
