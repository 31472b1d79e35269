/*
 * Keeps GPU copies of meshes and textures, made when first asked for. Get finds an entry by the
 * object's address and uploads again when the entry is new, its source has died or the version
 * differs; Sweep drops entries whose source is gone. Sources are held weakly, so the cache keeps
 * no mesh or texture alive. The vertex, index and mip arrays are scratch space reused from one
 * upload to the next.
 */
#include "engine/render/gl/GlResourceCache.h"

#include <algorithm>

#include <string>

#include "engine/render/FlatRuns.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

// Three for position, three for the normal and two for uv, which makes 32 bytes a vertex.
constexpr GLsizei kVertexFloats = 8;

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

// One white pixel stands in for a missing texture: the shaders multiply the sample in, and white
// reads as 1.0, so the surface colour comes through unchanged.
GlResourceCache::GlResourceCache() : white_(GlTexture::Create()) {
    const uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResourceCache::~GlResourceCache() = default;

// Returns null for a null, invalid or empty mesh. Source and version are recorded before the
// upload, so a rejected mesh is not checked or logged again until its version changes. The pointer
// leads into the cache entry and must not be kept beyond it.
const GpuMesh* GlResourceCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    if (mesh == nullptr)
        return nullptr;
    auto [it, inserted] = meshes_.try_emplace(mesh.get());
    MeshEntry& entry = it->second;
    // An expired source at this address means a new mesh took the old one's place.
    if (inserted || entry.source.expired() || entry.version != mesh->version()) {
        entry.source = mesh;
        entry.version = mesh->version();
        Upload(*mesh, entry);
    }
    return entry.usable ? &entry.gpu : nullptr;
}

// A null or zero-sized texture gives the white one. A new version is loaded into the same GL
// texture, so the returned id does not change with it.
GLuint GlResourceCache::Get(const std::shared_ptr<const Texture>& texture) {
    if (texture == nullptr || texture->width() == 0 || texture->height() == 0)
        return white_.id();
    auto [it, inserted] = textures_.try_emplace(texture.get());
    TextureEntry& entry = it->second;
    if (inserted || entry.source.expired() || entry.version != texture->version()) {
        entry.source = texture;
        entry.version = texture->version();
        Upload(*texture, entry);
    }
    return entry.texture.id();
}

// Erasing an entry deletes its GL objects through their handles, so the context must be current.
// Get copes with a reused address by itself; this is what frees the memory.
void GlResourceCache::Sweep() {
    std::erase_if(meshes_, [](const auto& kv) { return kv.second.source.expired(); });
    std::erase_if(textures_, [](const auto& kv) { return kv.second.source.expired(); });
}

// The entry is marked unusable first and usable only at the end, so an early return makes Get give
// null even if an older version was uploaded.
void GlResourceCache::Upload(const Mesh& mesh, MeshEntry& entry) {
    entry.usable = false;
    std::string why;
    if (!mesh.Valid(&why)) {
        Log::Error("render: " + why + "; the mesh is not drawn");
        return;
    }
    if (mesh.vertices.empty() || mesh.indexCount() == 0)
        return;

    const size_t n = mesh.vertices.size();
    interleaved_.resize(n * kVertexFloats);
    Bounds bounds{mesh.vertices[0], {}};
    for (size_t i = 0; i < n; ++i) {
        float* v = &interleaved_[i * kVertexFloats];
        const Vector3 p = mesh.vertices[i];
        // Normals and uv must be either empty or as long as the vertices. Missing normals become
        // zero, which the mesh vertex shader replaces with straight up.
        const Vector3 nm = mesh.normals.empty() ? Vector3{} : mesh.normals[i];
        const Vector2 uv = mesh.uv.empty() ? Vector2{} : mesh.uv[i];
        v[0] = p.x;
        v[1] = p.y;
        v[2] = p.z;
        v[3] = nm.x;
        v[4] = nm.y;
        v[5] = nm.z;
        v[6] = uv.x;
        v[7] = uv.y;
        bounds.Encapsulate(p);
    }
    indices_.clear();
    GpuMesh& gpu = entry.gpu;
    gpu.subMeshes.clear();
    constexpr size_t kChunk = static_cast<size_t>(GpuMesh::kChunkTriangles) * 3;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<uint32_t> tris =
            JoinFlatRuns(mesh, mesh.GetTriangles(s), kLongestDrawnRun);
        // Sub-meshes share one index buffer, and first is read before this one's indices are
        // appended: lists of 300 and 120 indices start at 0 and 300.
        GpuMesh::Range range{
            static_cast<GLsizei>(indices_.size()), static_cast<GLsizei>(tris.size()), {}};
        // Worth it only where there are several chunks to leave out.
        if (tris.size() >= 4 * kChunk) {
            // Chunks hold whole triangles, and the last may be shorter. Their first counts from
            // the start of the shared buffer, while tris is indexed from the start of this
            // sub-mesh.
            for (size_t first = 0; first < tris.size(); first += kChunk) {
                const size_t count = std::min(kChunk, tris.size() - first);
                Bounds b{mesh.vertices[tris[first]], {}};
                for (size_t k = first; k < first + count; ++k)
                    b.Encapsulate(mesh.vertices[tris[k]]);
                range.chunks.push_back(
                    {range.first + static_cast<GLsizei>(first), static_cast<GLsizei>(count), b});
            }
        }
        gpu.subMeshes.push_back(std::move(range));
        indices_.insert(indices_.end(), tris.begin(), tris.end());
    }
    gpu.bounds = bounds;

    if (!gpu.vertexArray) {
        gpu.vertexArray = GlVertexArray::Create();
        gpu.vertices = GlBuffer::Create();
        gpu.indices = GlBuffer::Create();
    }
    // Bound before the rest because the vertex array records the attribute pointers, with the
    // buffer bound at that moment, and the index buffer binding.
    glBindVertexArray(gpu.vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved_.size() * sizeof(float)),
                 interleaved_.data(), GL_STATIC_DRAW);
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(attrib::kPosition);
    glVertexAttribPointer(attrib::kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
    glEnableVertexAttribArray(attrib::kNormal);
    glVertexAttribPointer(attrib::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(attrib::kUv);
    glVertexAttribPointer(attrib::kUv, 2, GL_FLOAT, GL_FALSE, stride, Offset(6 * sizeof(float)));
    // Instance slots: enabled here, pointed at the instance buffer by each draw.
    for (GLuint a = attrib::kModel; a <= attrib::kTint; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * 4),
                 indices_.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    entry.usable = true;
}

void GlResourceCache::Upload(const Texture& texture, TextureEntry& entry) {
    if (!entry.texture)
        entry.texture = GlTexture::Create();
    glBindTexture(GL_TEXTURE_2D, entry.texture.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.pixels().data());
    // The smaller levels are averaged here rather than by glGenerateMipmap: a software GL
    // makes them with a blit whose shaders it compiles on first use, and the first frame
    // waited for that.
    int w = texture.width(), h = texture.height();
    const uint8_t* source = texture.pixels().data();
    // Runs down to 1x1, since a mipmapping filter needs the full chain: 8x2 gives 4x1, 2x1 and 1x1
    // as levels 1 to 3.
    for (GLint level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        // The two buffers alternate because source still points into the one holding the previous
        // level.
        std::vector<uint8_t>& out = level % 2 == 1 ? mipA_ : mipB_;
        out.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
        for (int y = 0; y < nh; ++y) {
            // The clamp matters when a side is already 1: both samples then read row 0. With an
            // odd size such as 5, the two results use 0 to 3 and the last row is not read.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const auto at = [&](int px, int py, int c) {
                    return static_cast<int>(
                        source[(static_cast<size_t>(py) * static_cast<size_t>(w) +
                                static_cast<size_t>(px)) *
                                   4 +
                               static_cast<size_t>(c)]);
                };
                for (int c = 0; c < 4; ++c) {
                    const int sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
                    // Adding 2 rounds to nearest, and four samples of 255 give 1022 / 4 = 255, so
                    // the result fits a byte.
                    out[(static_cast<size_t>(y) * static_cast<size_t>(nw) +
                         static_cast<size_t>(x)) *
                            4 +
                        static_cast<size_t>(c)] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     out.data());
        source = out.data();
        w = nw;
        h = nh;
    }
    const GLint wrap = texture.wrap() == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Blends four texels of the single nearest level, without mixing two levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace engine
