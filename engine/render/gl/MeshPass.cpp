#include "engine/render/gl/MeshPass.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "engine/render/Drawables.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderView.h"

namespace engine {

namespace {

// Per object: the model matrix, then the normal matrix's three columns.
constexpr size_t kMatrixFloats = 25;
// Per instance drawn: those, then the colour.
constexpr size_t kInstanceFloats = kMatrixFloats + 4;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// The inverse transpose of the upper 3x3 up to a positive factor (the shader normalises):
// columns a1 x a2, a2 x a0, a0 x a1, turned round for a mirroring matrix.
void WriteInstance(const Matrix4& m, float* out) {
    std::copy(m.m, m.m + 16, out);
    const Vector3 a0 = Column(m, 0), a1 = Column(m, 1), a2 = Column(m, 2);
    const Vector3 c0 = Cross(a1, a2), c1 = Cross(a2, a0), c2 = Cross(a0, a1);
    const float sign = Dot(a0, c0) < 0.0f ? -1.0f : 1.0f;
    const Vector3 cols[3] = {c0 * sign, c1 * sign, c2 * sign};
    for (int i = 0; i < 3; ++i) {
        out[16 + i * 3] = cols[i].x;
        out[17 + i * 3] = cols[i].y;
        out[18 + i * 3] = cols[i].z;
    }
}

}  // namespace

MeshPass::Look MeshPass::Look::Of(const Material& m) {
    Look l;
    l.uvTransform = {Finite(m.textureScale.x), Finite(m.textureScale.y), Finite(m.textureOffset.x),
                     Finite(m.textureOffset.y)};
    l.lit = m.unlit ? 0.0f : 1.0f;
    l.order = m.drawOrder;
    l.doubleSided = m.doubleSided;
    return l;
}

MeshPass::MeshPass(std::string* error) : instanceBuffer_(GlBuffer::Create()) {
    programs_[0].Build("mesh", "", shaders::kMeshVertex, shaders::kMeshFragment, error);
    programs_[1].Build("textured mesh", "#define TEXTURED\n", shaders::kMeshVertex,
                       shaders::kMeshFragment, error);
    if (!error->empty())
        return;
    glUseProgram(programs_[1].id());
    glUniform1i(programs_[1].texture, 0);
    glUseProgram(0);
}

void MeshPass::Prepare(const Drawables& drawables, const RenderView& view, GlResourceCache& cache,
                       RenderStats& stats) {
    instances_.clear();
    worlds_.clear();
    pieces_.clear();
    Collect(drawables, view, cache, stats);
    SortIntoBatches();
    Upload();
}

void MeshPass::Collect(const Drawables& drawables, const RenderView& view, GlResourceCache& cache,
                       RenderStats& stats) {
    for (const auto& entry : drawables.meshes()) {
        MeshRenderer* r = entry.item;
        if (!r->visible)
            continue;
        const SharedMesh& mesh = r->drawnMesh();
        if (mesh == nullptr)
            continue;
        const GpuMesh* gpu = cache.Get(mesh);
        if (gpu == nullptr)
            continue;
        const Matrix4& world = Drawables::WorldOf(entry);
        const Bounds bounds = TransformBounds(gpu->bounds, world);
        if (!view.InView(bounds)) {
            ++stats.culled;
            continue;
        }
        const float depth = view.Depth(bounds.center);
        const bool mirrored =
            Dot(Cross(Column(world, 0), Column(world, 1)), Column(world, 2)) < 0.0f;
        const int instance = static_cast<int>(instances_.size() / kMatrixFloats);
        instances_.resize(instances_.size() + kMatrixFloats);
        WriteInstance(world, &instances_[instances_.size() - kMatrixFloats]);
        worlds_.push_back(world);
        for (int s = 0; s < static_cast<int>(gpu->subMeshes.size()); ++s) {
            const Material* m = r->MaterialFor(s);
            if (m == nullptr || gpu->subMeshes[static_cast<size_t>(s)].count == 0)
                continue;
            const std::array<float, 4> color = {Finite(m->color.r), Finite(m->color.g),
                                                Finite(m->color.b), Finite(m->color.a)};
            pieces_.push_back({gpu, s, cache.Get(m->texture), Look::Of(*m), color, instance, depth,
                               color[3] < 0.999f, mirrored});
        }
    }
}

void MeshPass::SortIntoBatches() {
    std::sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) {
        if (a.blended != b.blended)
            return !a.blended;
        // See-through pieces go far to near; solid ones by state, to make long batches.
        if (a.blended && a.depth != b.depth)
            return a.depth > b.depth;
        if (a.texture != b.texture)
            return a.texture < b.texture;
        if (a.look != b.look)
            return a.look < b.look;
        if (a.mesh != b.mesh)
            return std::less<const GpuMesh*>()(a.mesh, b.mesh);
        if (a.subMesh != b.subMesh)
            return a.subMesh < b.subMesh;
        if (a.mirrored != b.mirrored)
            return !a.mirrored;
        return a.depth < b.depth;
    });
    batches_.clear();
    for (size_t i = 0; i < pieces_.size();) {
        const Piece& d = pieces_[i];
        size_t j = i + 1;
        while (j < pieces_.size() && pieces_[j].mesh == d.mesh && pieces_[j].subMesh == d.subMesh &&
               pieces_[j].texture == d.texture && pieces_[j].look == d.look &&
               pieces_[j].blended == d.blended && pieces_[j].mirrored == d.mirrored) {
            ++j;
        }
        // Within a solid batch the nearest piece (by its centre) comes first.
        batches_.push_back({i, j, d.depth, d.blended});
        i = j;
    }
    // Solid batches near to far, so the depth test spares the fragment work of whatever lies
    // behind the road and the buildings; the blended ones keep their far-to-near order.
    // Centres, not nearest corners, decide: a ground that reaches behind the camera must not
    // go before the road lying on it.
    const auto firstBlended =
        std::find_if(batches_.begin(), batches_.end(), [](const Batch& b) { return b.blended; });
    std::stable_sort(batches_.begin(), firstBlended, [this](const Batch& a, const Batch& b) {
        const int ao = pieces_[a.begin].look.order, bo = pieces_[b.begin].look.order;
        return ao != bo ? ao < bo : a.nearest < b.nearest;
    });
}

void MeshPass::Upload() {
    stream_.resize(pieces_.size() * kInstanceFloats);
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        const float* src = &instances_[static_cast<size_t>(p.instance) * kMatrixFloats];
        float* out = &stream_[i * kInstanceFloats];
        std::copy(src, src + kMatrixFloats, out);
        std::copy(p.color.begin(), p.color.end(), out + kMatrixFloats);
    }
    if (stream_.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    const size_t bytes = stream_.size() * sizeof(float);
    if (bytes > instanceCapacity_)
        instanceCapacity_ = bytes * 2;
    // Orphaned and refilled: the driver may still be drawing last frame's instances.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream_.data());
}

// What of a sub-mesh to draw: all of it for a batch of copies; for a lone copy of a large one,
// from its first to its last chunk in view (and not deep in fog), which for a road built the
// length of a level is the stretch ahead of the camera. One range keeps it one draw call.
GpuMesh::Range MeshPass::Span(const GpuMesh::Range& range, GLsizei copies, int instance,
                              const RenderView& view) const {
    if (range.chunks.empty() || copies != 1)
        return {range.first, range.count, {}};
    const Matrix4& world = worlds_[static_cast<size_t>(instance)];
    GLsizei first = -1, end = 0;
    for (const GpuMesh::Chunk& chunk : range.chunks) {
        if (!view.InView(TransformBounds(chunk.bounds, world)))
            continue;
        if (first < 0)
            first = chunk.first;
        end = chunk.first + chunk.count;
    }
    if (first < 0)
        return {range.first, 0, {}};
    return {first, end - first, {}};
}

void MeshPass::Draw(const RenderView& view, const RenderSettings& settings, GLuint whiteTexture,
                    bool blended, RenderStats& stats) {
    const auto begin = std::find_if(batches_.begin(), batches_.end(),
                                    [&](const Batch& b) { return b.blended == blended; });
    if (begin == batches_.end())
        return;
    for (const PassProgram& p : programs_)
        SetFrameUniforms(p, view, settings);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    if (blended) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    const PassProgram* current = nullptr;
    std::optional<Look> look;
    GLuint texture = 0;
    for (auto it = begin; it != batches_.end() && it->blended == blended; ++it) {
        const Piece& d = pieces_[it->begin];
        const PassProgram& p = programs_[d.texture != whiteTexture ? 1 : 0];
        if (&p != current) {
            glUseProgram(p.id());
            current = &p;
            look.reset();
        }
        if (!look || *look != d.look) {
            look = d.look;
            glUniform4fv(p.uvTransform, 1, d.look.uvTransform.data());
            glUniform1f(p.lit, d.look.lit);
        }
        if (d.texture != texture) {
            glBindTexture(GL_TEXTURE_2D, d.texture);
            texture = d.texture;
        }
        // Faces turned away from the camera are skipped before any of their pixels: closed
        // solids lose half their triangles, and a road its walls' hidden sides. Front faces
        // wind clockwise on screen in this engine's left-handed world.
        if (d.look.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glFrontFace(d.mirrored ? GL_CCW : GL_CW);
        }
        glBindVertexArray(d.mesh->vertexArray.id());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
        // GL 3.3 has no base instance, so each batch points the instance slots at its run.
        const size_t base = it->begin * static_cast<size_t>(kInstanceStride);
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(attrib::kModel + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  Offset(base + c * 16));
        }
        for (GLuint c = 0; c < 3; ++c) {
            glVertexAttribPointer(attrib::kNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  Offset(base + 64 + c * 12));
        }
        glVertexAttribPointer(attrib::kTint, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              Offset(base + kMatrixFloats * sizeof(float)));
        const GLsizei count = static_cast<GLsizei>(it->end - it->begin);
        const GpuMesh::Range span =
            Span(d.mesh->subMeshes[static_cast<size_t>(d.subMesh)], count, d.instance, view);
        if (span.count == 0)
            continue;
        glDrawElementsInstanced(GL_TRIANGLES, span.count, GL_UNSIGNED_INT,
                                Offset(static_cast<size_t>(span.first) * 4), count);
        ++stats.drawCalls;
        ++stats.meshBatches;
        stats.meshInstances += count;
        stats.triangles += span.count / 3 * count;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

}  // namespace engine
