#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/draw/Texture.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlHandles.h"

namespace engine {

// A mesh as the GPU holds it: interleaved position, normal and uv, one index buffer with the
// sub-meshes one after another, and its vertex array (whose per-instance slots the renderer
// points at its instance buffer when it draws).
struct GpuMesh {
    // A run of whole triangles in the index buffer, and the box around their vertices.
    struct Chunk {
        GLsizei first = 0;
        GLsizei count = 0;
        Bounds bounds;
    };
    struct Range {
        GLsizei first = 0;
        GLsizei count = 0;
        // For a large sub-mesh, its triangles in order in runs of kChunkTriangles: a road built
        // the length of a level can be drawn from its first to its last piece in view.
        std::vector<Chunk> chunks;
    };
    static constexpr GLsizei kChunkTriangles = 128;
    GlVertexArray vertexArray;
    GlBuffer vertices;
    GlBuffer indices;
    std::vector<Range> subMeshes;
    // From the vertices themselves, so culling never trusts bounds a builder forgot to update.
    Bounds bounds;
};

// GPU copies of meshes and textures, keyed by the shared object's address and checked
// against a weak pointer to it: an entry whose source is gone (a scene unloaded, a mesh
// replaced) is freed by Sweep, and a new object that happens to reuse the address is never
// mistaken for the old one. A changed version re-uploads in place.
class GlResourceCache {
  public:
    GlResourceCache();
    ~GlResourceCache();
    GlResourceCache(const GlResourceCache&) = delete;
    GlResourceCache& operator=(const GlResourceCache&) = delete;

    // Null for a null, empty or invalid mesh (an invalid one is logged once per version).
    const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
    // The GL texture name; a 1x1 white texture for a null or empty texture.
    GLuint Get(const std::shared_ptr<const Texture>& texture);
    GLuint whiteTexture() const { return white_.id(); }

    // Frees entries whose source object no longer exists.
    void Sweep();
    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }

  private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> source;
        uint64_t version = 0;
        bool usable = false;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<const Texture> source;
        uint64_t version = 0;
        GlTexture texture;
    };

    void Upload(const Mesh& mesh, MeshEntry& entry);
    void Upload(const Texture& texture, TextureEntry& entry);

    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    GlTexture white_;
    // Scratch space for interleaving, kept between uploads.
    std::vector<float> interleaved_;
    std::vector<uint32_t> indices_;
    // The two mip levels being made, one read while the other is written.
    std::vector<uint8_t> mipA_, mipB_;
};

}  // namespace engine
