#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/QuadBatch.h"
#include "engine/render/gl/RadialFill.h"
#include "engine/render/gl/TextPainter.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldText.h"

namespace engine {

namespace {

// Per instance: the model matrix, then the normal matrix's three columns.
constexpr size_t kInstanceFloats = 25;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
// Interface text at or above this size (reference pixels) is a title and gets the bold face.
constexpr float kTitleSize = 48.0f;

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// What makes two pieces drawable in one instanced call, besides mesh and texture. Kept as
// plain finite numbers, so sorting stays a strict order even if a material holds a NaN.
struct Look {
    std::array<float, 4> color{};
    std::array<float, 4> uvTransform{};
    float lit = 1.0f;
    int order = 0;
    bool doubleSided = false;

    static Look Of(const Material& m) {
        Look l;
        l.color = {Finite(m.color.r), Finite(m.color.g), Finite(m.color.b), Finite(m.color.a)};
        l.uvTransform = {Finite(m.textureScale.x), Finite(m.textureScale.y),
                         Finite(m.textureOffset.x), Finite(m.textureOffset.y)};
        l.lit = m.unlit ? 0.0f : 1.0f;
        l.order = m.drawOrder;
        l.doubleSided = m.doubleSided;
        return l;
    }
    friend bool operator==(const Look&, const Look&) = default;
    friend auto operator<=>(const Look&, const Look&) = default;
};

struct MeshDraw {
    const GpuMesh* mesh;
    int subMesh;
    GLuint texture;
    Look look;
    int instance;
    float depth;
    bool blended;
    // Placed by a mirroring transform (negative scale on an odd number of axes), which turns
    // the winding of its triangles around.
    bool mirrored;
};

struct Batch {
    size_t begin, end;
    float nearest;
    bool blended;
};

struct Plane {
    Vector3 n;
    float d;
};

struct Frustum {
    std::array<Plane, 6> planes;

    static Frustum From(const Matrix4& vp) {
        const auto row = [&](int i) {
            return std::array<float, 4>{vp.m[i], vp.m[4 + i], vp.m[8 + i], vp.m[12 + i]};
        };
        const auto r3 = row(3);
        Frustum f;
        int k = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const auto r = row(axis);
            for (float sign : {1.0f, -1.0f}) {
                f.planes[static_cast<size_t>(k++)] = {
                    {r3[0] + sign * r[0], r3[1] + sign * r[1], r3[2] + sign * r[2]},
                    r3[3] + sign * r[3]};
            }
        }
        return f;
    }

    bool Intersects(const Bounds& b) const {
        for (const Plane& p : planes) {
            const float reach = std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y +
                                std::fabs(p.n.z) * b.extents.z;
            if (Dot(p.n, b.center) + p.d + reach < 0.0f)
                return false;
        }
        return true;
    }
};

Bounds TransformBounds(const Bounds& b, const Matrix4& m) {
    Bounds out;
    out.center = m.MultiplyPoint3x4(b.center);
    const Vector3 e = b.extents;
    out.extents = {std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
                   std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
                   std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z};
    return out;
}

Vector3 Column(const Matrix4& m, int c) {
    return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]};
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

Matrix4 Ortho(float width, float height) {
    Matrix4 m = Matrix4::Identity();
    m.m[0] = 2.0f / width;
    m.m[5] = 2.0f / height;
    m.m[10] = -1.0f;
    m.m[12] = -1.0f;
    m.m[13] = -1.0f;
    return m;
}

Color Desaturated(Color c) {
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const float keep = 0.4f;
    return {grey + (c.r - grey) * keep, grey + (c.g - grey) * keep, grey + (c.b - grey) * keep,
            c.a};
}

void SetFog(GLint location, const RenderSettings& s) {
    if (!s.fog) {
        glUniform3f(location, 0.0f, 0.0f, 0.0f);
        return;
    }
    // An end at or before the start is a hard edge: a steep enough ramp gives exactly that.
    const float span = s.fogEndDistance - s.fogStartDistance;
    const float inverse = span > 1e-6f ? 1.0f / span : 1e7f;
    glUniform3f(location, s.fogStartDistance, inverse, 1.0f);
}

void SetColor3(GLint location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

}  // namespace

struct GlRenderer::Impl {
    // Uniform locations of one program; a name the program does not use reads -1, which GL
    // ignores.
    struct Uniforms {
        GLint viewProjection = -1, viewDepth = -1, uvTransform = -1, color = -1, lit = -1,
              toLight = -1, lightColor = -1, ambient = -1, fog = -1, fogColor = -1, texture = -1,
              matrix = -1, sprite = -1, font = -1;

        static Uniforms Of(const GlProgram& p) {
            const auto u = [&](const char* name) { return glGetUniformLocation(p.id(), name); };
            Uniforms r;
            r.viewProjection = u("uViewProjection");
            r.viewDepth = u("uViewDepth");
            r.uvTransform = u("uUvTransform");
            r.color = u("uColor");
            r.lit = u("uLit");
            r.toLight = u("uToLight");
            r.lightColor = u("uLightColor");
            r.ambient = u("uAmbient");
            r.fog = u("uFog");
            r.fogColor = u("uFogColor");
            r.texture = u("uTexture");
            r.matrix = u("uMatrix");
            r.sprite = u("uSprite");
            r.font = u("uFont");
            return r;
        }
    };
    struct Program {
        GlProgram program;
        Uniforms u;
    };
    struct WorldLabel {
        const WorldText* text;
        Matrix4 world;
    };
    struct SkyVertex {
        float x, y;
        float r, g, b;
    };

    explicit Impl(const Options& o)
        : options(o),
          painter(atlas),
          instanceBuffer(GlBuffer::Create()),
          skyVertexArray(GlVertexArray::Create()),
          skyBuffer(GlBuffer::Create()) {
        std::string error;
        const auto build = [&](Program& p, const char* name, const char* defines, const char* vs,
                               const char* fs) {
            if (!error.empty())
                return;
            p.program = BuildProgram(name, defines, vs, fs, &error);
            if (p.program)
                p.u = Uniforms::Of(p.program);
        };
        build(mesh[0], "mesh", "", shaders::kMeshVertex, shaders::kMeshFragment);
        build(mesh[1], "textured mesh", "#define TEXTURED\n", shaders::kMeshVertex,
              shaders::kMeshFragment);
        build(sky, "sky", "", shaders::kSkyVertex, shaders::kSkyFragment);
        const char* looks[QuadBatch::kLooks] = {"#define LOOK_PLAIN\n", "#define LOOK_SPRITE\n",
                                                "#define LOOK_GLYPH\n", "#define LOOK_PARTICLE\n"};
        for (int i = 0; i < QuadBatch::kLooks; ++i)
            build(quad[i], "quad", looks[i], shaders::kQuadVertex, shaders::kQuadFragment);
        ok = error.empty();
        if (!ok) {
            Log::Error("render: " + error);
            return;
        }
        for (int i = 0; i < QuadBatch::kLooks; ++i) {
            quadIds[i] = quad[i].program.id();
            glUseProgram(quadIds[i]);
            glUniform1i(quad[i].u.sprite, 0);
            glUniform1i(quad[i].u.font, 1);
        }
        glUseProgram(mesh[1].program.id());
        glUniform1i(mesh[1].u.texture, 0);
        glUseProgram(0);

        glBindVertexArray(skyVertexArray.id());
        glBindBuffer(GL_ARRAY_BUFFER, skyBuffer.id());
        glEnableVertexAttribArray(attrib::kPosition);
        glVertexAttribPointer(attrib::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                              Offset(0));
        glEnableVertexAttribArray(attrib::kColor);
        glVertexAttribPointer(attrib::kColor, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                              Offset(2 * sizeof(float)));
        glBindVertexArray(0);

        atlas.Load(options.regularFont, options.boldFont);
        fontTexture = GlTexture::Create();
        glBindTexture(GL_TEXTURE_2D, fontTexture.id());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint8_t none = 0;
        if (atlas.loaded()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED,
                         GL_UNSIGNED_BYTE, atlas.pixels().data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &none);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    void Render(const Scene& scene, const RenderSettings& settings, const UiSystem* ui,
                const ParticleSystem* particles, int width, int height);
    void Collect(SceneObject& object, const Matrix4& parent);
    void PrepareMeshes();
    void SetFrameUniforms(const Program& p, const RenderSettings& settings, bool fog);
    void DrawBatches(const RenderSettings& settings, bool blended);
    GpuMesh::Range Span(const GpuMesh::Range& range, GLsizei copies, int instance) const;
    // Whether a world-space box reaches into the view and not wholly into full fog.
    bool InView(const Bounds& bounds) const;
    void DrawBackdrop(const RenderSettings& settings);
    void DrawLabelsAndParticles(const RenderSettings& settings, const ParticleSystem* particles);
    void DrawInterface(const UiSystem& ui, int width, int height);
    void AddImage(const UiSystem::DrawItem& item);

    Options options;
    bool ok = false;
    GlResourceCache cache;
    FontAtlas atlas;
    TextPainter painter;
    QuadBatch quads;
    GlTexture fontTexture;
    // Plain and textured meshes, the sky, and one program per quad look.
    Program mesh[2];
    Program sky;
    Program quad[QuadBatch::kLooks];
    GLuint quadIds[QuadBatch::kLooks] = {};
    GlBuffer instanceBuffer;
    size_t instanceCapacity = 0;
    GlVertexArray skyVertexArray;
    GlBuffer skyBuffer;
    bool reportedGlError = false;

    // This frame's view.
    Matrix4 viewProjection;
    Vector3 cameraPosition, cameraForward, cameraRight, cameraUp;
    Frustum frustum;
    // Pieces lying wholly deeper than this are all fog: nothing of them would show.
    float fogHidesFrom = 0.0f;

    // Kept between frames so a steady scene allocates nothing.
    std::vector<float> instances;
    // The placement of each instance, for culling the chunks of a large mesh.
    std::vector<Matrix4> worlds;
    std::vector<MeshDraw> draws;
    std::vector<Batch> batches;
    std::vector<float> stream;
    std::vector<WorldLabel> labels;
    std::vector<UiSystem::DrawItem> uiItems;
    std::vector<Vector2> radial;
    std::vector<SkyVertex> skyVertices;
    RenderStats stats;
};

void GlRenderer::Impl::Collect(SceneObject& object, const Matrix4& parent) {
    if (object.destroyed() || !object.activeInHierarchy())
        return;
    const Transform& t = object.transform();
    const Matrix4 world =
        parent * Matrix4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    for (const auto& c : object.components()) {
        if (c->destroyed())
            continue;
        if (const auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
            if (!r->ShouldDraw())
                continue;
            const GpuMesh* gpu = cache.Get(r->mesh);
            if (gpu == nullptr)
                continue;
            const Bounds bounds = TransformBounds(gpu->bounds, world);
            const float depth = Dot(bounds.center - cameraPosition, cameraForward);
            if (!InView(bounds)) {
                ++stats.culled;
                continue;
            }
            const bool mirrored =
                Dot(Cross(Column(world, 0), Column(world, 1)), Column(world, 2)) < 0.0f;
            const int instance = static_cast<int>(instances.size() / kInstanceFloats);
            instances.resize(instances.size() + kInstanceFloats);
            WriteInstance(world, &instances[instances.size() - kInstanceFloats]);
            worlds.push_back(world);
            for (int s = 0; s < static_cast<int>(gpu->subMeshes.size()); ++s) {
                const Material* m = r->MaterialFor(s);
                if (m == nullptr || gpu->subMeshes[static_cast<size_t>(s)].count == 0)
                    continue;
                const Look look = Look::Of(*m);
                draws.push_back({gpu, s, cache.Get(m->texture), look, instance, depth,
                                 look.color[3] < 0.999f, mirrored});
            }
        } else if (const auto* w = dynamic_cast<const WorldText*>(c.get())) {
            if (w->isActiveAndEnabled() && !w->text().empty())
                labels.push_back({w, world});
        }
    }
    for (Transform* child : t.children())
        Collect(child->gameObject(), world);
}

void GlRenderer::Impl::SetFrameUniforms(const Program& p, const RenderSettings& settings,
                                        bool fog) {
    glUseProgram(p.program.id());
    glUniformMatrix4fv(p.u.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniformMatrix4fv(p.u.matrix, 1, GL_FALSE, viewProjection.m);
    glUniform4f(p.u.viewDepth, cameraForward.x, cameraForward.y, cameraForward.z,
                -Dot(cameraForward, cameraPosition));
    const Vector3 toLight = -Normalize(settings.lightDirection);
    glUniform3f(p.u.toLight, toLight.x, toLight.y, toLight.z);
    SetColor3(p.u.lightColor, settings.lightColor);
    SetColor3(p.u.ambient, settings.ambientColor);
    if (fog)
        SetFog(p.u.fog, settings);
    else
        glUniform3f(p.u.fog, 0.0f, 0.0f, 0.0f);
    SetColor3(p.u.fogColor, settings.fogColor);
}

// Drawn after the solid meshes, at the far plane with the depth test on: only the pixels no
// mesh covered are filled. The colours of the sky and the ground come from the view direction
// through each corner of a grid, so the fragment shader does nothing but pass them on. The
// view was cleared to the backdrop's plain colour, and the cells with only plain corners are
// left out: even a cell the meshes hide costs the rasteriser a depth test per pixel. The rows
// are fine enough for the fog's ramp over a ground near the horizon.
void GlRenderer::Impl::DrawBackdrop(const RenderSettings& settings) {
    constexpr int kRows = 48;
    constexpr int kColumns = 4;
    const Matrix4 inverse = viewProjection.Inverse();
    struct Corner {
        SkyVertex vertex;
        bool plain;
    };
    const auto corner = [&](int column, int row) {
        const float x = -1.0f + 2.0f * static_cast<float>(column) / (kColumns - 1);
        const float y = -1.0f + 2.0f * static_cast<float>(row) / (kRows - 1);
        const Vector3 far = inverse.MultiplyPoint({x, y, 1.0f});
        const BackdropSample b =
            SampleBackdrop(settings, cameraPosition, cameraForward, far - cameraPosition);
        return Corner{{x, y, b.color.r, b.color.g, b.color.b}, b.plain};
    };
    skyVertices.clear();
    for (int row = 0; row + 1 < kRows; ++row) {
        for (int column = 0; column + 1 < kColumns; ++column) {
            const Corner a = corner(column, row), b = corner(column + 1, row),
                         c = corner(column + 1, row + 1), d = corner(column, row + 1);
            if (a.plain && b.plain && c.plain && d.plain)
                continue;
            skyVertices.insert(skyVertices.end(),
                               {a.vertex, b.vertex, c.vertex, a.vertex, c.vertex, d.vertex});
        }
    }
    if (skyVertices.empty())
        return;
    glUseProgram(sky.program.id());
    glBindVertexArray(skyVertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, skyBuffer.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skyVertices.size() * sizeof(SkyVertex)),
                 skyVertices.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(skyVertices.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::PrepareMeshes() {
    std::sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) {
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
    batches.clear();
    for (size_t i = 0; i < draws.size();) {
        const MeshDraw& d = draws[i];
        size_t j = i + 1;
        while (j < draws.size() && draws[j].mesh == d.mesh && draws[j].subMesh == d.subMesh &&
               draws[j].texture == d.texture && draws[j].look == d.look &&
               draws[j].blended == d.blended && draws[j].mirrored == d.mirrored) {
            ++j;
        }
        // Within a solid batch the nearest piece (by its centre) comes first.
        batches.push_back({i, j, d.depth, d.blended});
        i = j;
    }
    // Solid batches near to far, so the depth test spares the fragment work of whatever lies
    // behind the road and the buildings; the blended ones keep their far-to-near order.
    // Centres, not nearest corners, decide: a ground that reaches behind the camera must not
    // go before the road lying on it.
    const auto firstBlended =
        std::find_if(batches.begin(), batches.end(), [](const Batch& b) { return b.blended; });
    std::stable_sort(batches.begin(), firstBlended, [this](const Batch& a, const Batch& b) {
        const int ao = draws[a.begin].look.order, bo = draws[b.begin].look.order;
        return ao != bo ? ao < bo : a.nearest < b.nearest;
    });

    stream.resize(draws.size() * kInstanceFloats);
    for (size_t i = 0; i < draws.size(); ++i) {
        const float* src = &instances[static_cast<size_t>(draws[i].instance) * kInstanceFloats];
        std::copy(src, src + kInstanceFloats, &stream[i * kInstanceFloats]);
    }
    if (stream.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id());
    const size_t bytes = stream.size() * sizeof(float);
    if (bytes > instanceCapacity)
        instanceCapacity = bytes * 2;
    // Orphaned and refilled: the driver may still be drawing last frame's instances.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream.data());
}

// What of a sub-mesh to draw: all of it for a batch of copies; for a lone copy of a large one,
// from its first to its last chunk in view (and not deep in fog), which for a road built the
// length of a level is the stretch ahead of the camera. One range keeps it one draw call.
GpuMesh::Range GlRenderer::Impl::Span(const GpuMesh::Range& range, GLsizei copies,
                                      int instance) const {
    if (range.chunks.empty() || copies != 1)
        return {range.first, range.count, {}};
    const Matrix4& world = worlds[static_cast<size_t>(instance)];
    GLsizei first = -1, end = 0;
    for (const GpuMesh::Chunk& chunk : range.chunks) {
        if (!InView(TransformBounds(chunk.bounds, world)))
            continue;
        if (first < 0)
            first = chunk.first;
        end = chunk.first + chunk.count;
    }
    if (first < 0)
        return {range.first, 0, {}};
    return {first, end - first, {}};
}

bool GlRenderer::Impl::InView(const Bounds& bounds) const {
    const float depth = Dot(bounds.center - cameraPosition, cameraForward);
    const float reach = std::fabs(cameraForward.x) * bounds.extents.x +
                        std::fabs(cameraForward.y) * bounds.extents.y +
                        std::fabs(cameraForward.z) * bounds.extents.z;
    return frustum.Intersects(bounds) && depth - reach <= fogHidesFrom;
}

void GlRenderer::Impl::DrawBatches(const RenderSettings& settings, bool blended) {
    const auto begin = std::find_if(batches.begin(), batches.end(),
                                    [&](const Batch& b) { return b.blended == blended; });
    if (begin == batches.end())
        return;
    for (const Program& p : mesh)
        SetFrameUniforms(p, settings, true);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    if (blended) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    const Program* current = nullptr;
    std::optional<Look> look;
    GLuint texture = 0;
    for (auto it = begin; it != batches.end() && it->blended == blended; ++it) {
        const MeshDraw& d = draws[it->begin];
        const Program& p = mesh[d.texture != cache.whiteTexture() ? 1 : 0];
        if (&p != current) {
            glUseProgram(p.program.id());
            current = &p;
            look.reset();
        }
        if (!look || *look != d.look) {
            look = d.look;
            glUniform4fv(p.u.color, 1, d.look.color.data());
            glUniform4fv(p.u.uvTransform, 1, d.look.uvTransform.data());
            glUniform1f(p.u.lit, d.look.lit);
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
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id());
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
        const GLsizei count = static_cast<GLsizei>(it->end - it->begin);
        const GpuMesh::Range span =
            Span(d.mesh->subMeshes[static_cast<size_t>(d.subMesh)], count, d.instance);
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

void GlRenderer::Impl::DrawLabelsAndParticles(const RenderSettings& settings,
                                              const ParticleSystem* particles) {
    quads.Clear();
    for (const WorldLabel& label : labels) {
        const WorldText& w = *label.text;
        const Vector3 origin = Column(label.world, 3);
        const Vector3 sx = Column(label.world, 0);
        const Vector3 sy = Column(label.world, 1);
        const Vector3 right = w.billboard ? cameraRight * Length(sx) : sx;
        const Vector3 up = w.billboard ? cameraUp * Length(sy) : sy;
        FontAtlas::Layout layout;
        layout.face = FontAtlas::Face::Bold;
        layout.lineHeight = w.size;
        layout.anchor = w.alignment;
        painter.World(quads, w.text(), layout, origin, right, up, w.color, w.outlineColor);
    }
    if (particles != nullptr) {
        QuadBatch::Style style;
        style.look = QuadBatch::Look::Particle;
        for (const ParticleBuffer& b : particles->buffers()) {
            for (int i = 0; i < b.count; ++i) {
                const size_t k = static_cast<size_t>(i);
                const Vector3 p = b.toWorld.MultiplyPoint3x4(b.position[k]);
                const float h = b.size[k] * 0.5f;
                const Vector3 r = cameraRight * h;
                const Vector3 u = cameraUp * h;
                const Vector3 c[4] = {p - r - u, p + r - u, p + r + u, p - r + u};
                style.color = b.color[k];
                quads.AddQuad(c, {0, 0}, {1, 1}, style);
            }
        }
    }
    if (quads.empty())
        return;
    for (const Program& p : quad)
        SetFrameUniforms(p, settings, true);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    stats.drawCalls += quads.Draw(quadIds);
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::AddImage(const UiSystem::DrawItem& item) {
    const Image& image = *item.image;
    Color color = item.color;
    if (const Button* b = image.gameObject().GetComponent<Button>();
        b != nullptr && b->state() == Button::State::Disabled) {
        color = Desaturated(color);
    }
    QuadBatch::Style style;
    style.color = color;
    if (image.sprite != nullptr && image.sprite->width() > 0 && image.sprite->height() > 0) {
        style.look = QuadBatch::Look::Sprite;
        quads.SetSprite(cache.Get(image.sprite));
    } else {
        style.look = QuadBatch::Look::Plain;
    }
    const Rect uv = image.uvRect;
    if (image.fillMethod == Image::FillMethod::Radial360) {
        radial.clear();
        AppendRadialFill(item.screenRect, image.fillAmount(), image.fillOrigin, image.fillClockwise,
                         radial);
        const Rect& r = item.screenRect;
        for (size_t i = 0; i + 2 < radial.size(); i += 3) {
            Vector3 p[3];
            Vector2 t[3];
            for (size_t k = 0; k < 3; ++k) {
                const Vector2 q = radial[i + k];
                p[k] = {q.x, q.y, 0};
                t[k] = {uv.x + (q.x - r.x) / r.width * uv.width,
                        uv.y + (q.y - r.y) / r.height * uv.height};
            }
            quads.AddTriangle(p, t, style);
        }
        return;
    }
    const Rect r = image.FilledRect(item.screenRect);
    if (!(r.width > 0.0f) || !(r.height > 0.0f))
        return;
    const Rect t = image.FilledUv();
    const Vector3 c[4] = {{r.xMin(), r.yMin(), 0},
                          {r.xMax(), r.yMin(), 0},
                          {r.xMax(), r.yMax(), 0},
                          {r.xMin(), r.yMax(), 0}};
    quads.AddQuad(c, t.min(), t.max(), style);
}

void GlRenderer::Impl::DrawInterface(const UiSystem& ui, int width, int height) {
    ui.CollectDrawList(uiItems);
    if (uiItems.empty())
        return;
    quads.Clear();
    for (const UiSystem::DrawItem& item : uiItems) {
        if (item.image != nullptr) {
            AddImage(item);
        } else if (item.text != nullptr) {
            const Text& t = *item.text;
            FontAtlas::Layout layout;
            layout.face = t.outlineColor || t.fontSize >= kTitleSize ? FontAtlas::Face::Bold
                                                                     : FontAtlas::Face::Regular;
            layout.lineHeight = t.fontSize * item.scale;
            layout.anchor = t.alignment;
            layout.box = item.screenRect;
            layout.wrap = true;
            painter.Screen(quads, t.text(), layout, item.color, t.outlineColor);
        }
    }
    glViewport(0, 0, width, height);
    const Matrix4 ortho = Ortho(static_cast<float>(width), static_cast<float>(height));
    for (const Program& p : quad) {
        glUseProgram(p.program.id());
        glUniformMatrix4fv(p.u.matrix, 1, GL_FALSE, ortho.m);
        glUniform4f(p.u.viewDepth, 0.0f, 0.0f, 0.0f, 0.0f);
        glUniform3f(p.u.fog, 0.0f, 0.0f, 0.0f);
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    stats.drawCalls += quads.Draw(quadIds);
}

void GlRenderer::Impl::Render(const Scene& scene, const RenderSettings& settings,
                              const UiSystem* ui, const ParticleSystem* particles, int width,
                              int height) {
    stats = {};
    cache.Sweep();
    width = std::max(width, 1);
    height = std::max(height, 1);

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    const Camera* camera = ok ? Camera::main(scene) : nullptr;
    Rect view{0, 0, 0, 0};
    if (camera != nullptr) {
        const Rect v = camera->viewportRect();
        const int x0 = static_cast<int>(std::lround(v.x * static_cast<float>(width)));
        const int y0 = static_cast<int>(std::lround(v.y * static_cast<float>(height)));
        const int x1 = static_cast<int>(std::lround((v.x + v.width) * static_cast<float>(width)));
        const int y1 = static_cast<int>(std::lround((v.y + v.height) * static_cast<float>(height)));
        view = {static_cast<float>(x0), static_cast<float>(y0),
                static_cast<float>(std::max(x1 - x0, 1)), static_cast<float>(std::max(y1 - y0, 1))};
    }
    // The view starts as the backdrop's plain colour; bars around it (a window of another
    // shape) get their own colour first.
    const bool fullView = view.x <= 0 && view.y <= 0 && view.width >= static_cast<float>(width) &&
                          view.height >= static_cast<float>(height);
    const Color backdrop = camera != nullptr
                               ? BackdropClearColor(settings, camera->transform().position())
                               : settings.skyBottomColor;
    if (camera != nullptr && fullView)
        glClearColor(backdrop.r, backdrop.g, backdrop.b, 1.0f);
    else
        glClearColor(options.barColor.r, options.barColor.g, options.barColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ok)
        return;

    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture.id());
    glActiveTexture(GL_TEXTURE0);

    if (camera != nullptr) {
        const int x0 = static_cast<int>(view.x), y0 = static_cast<int>(view.y);
        const int vw = static_cast<int>(view.width), vh = static_cast<int>(view.height);
        glViewport(x0, y0, vw, vh);
        glScissor(x0, y0, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        if (!fullView) {
            glClearColor(backdrop.r, backdrop.g, backdrop.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }

        const Quaternion rotation = Normalize(camera->transform().rotation());
        cameraPosition = camera->transform().position();
        cameraForward = rotation * Vector3::Forward();
        cameraRight = rotation * Vector3::Right();
        cameraUp = rotation * Vector3::Up();
        // The projection is fitted to the pixels drawn, so nothing stretches even when the
        // camera was not told the window's size.
        const Matrix4 projection = Matrix4::Perspective(
            camera->fieldOfView(), static_cast<float>(vw) / static_cast<float>(vh),
            camera->nearClipPlane(), camera->farClipPlane());
        viewProjection = projection * camera->worldToCameraMatrix();
        frustum = Frustum::From(viewProjection);
        // Full fog starts at the end distance, or at the start when the end lies before it.
        fogHidesFrom = settings.fog
                           ? std::max({settings.fogStartDistance, settings.fogEndDistance, 0.0f})
                           : std::numeric_limits<float>::infinity();

        instances.clear();
        worlds.clear();
        draws.clear();
        labels.clear();
        for (SceneObject* root : scene.roots())
            Collect(*root, Matrix4::Identity());

        PrepareMeshes();
        DrawBatches(settings, false);
        DrawBackdrop(settings);
        DrawBatches(settings, true);
        DrawLabelsAndParticles(settings, particles);
        glDisable(GL_SCISSOR_TEST);
    } else {
        // Nothing to look through (a loading screen): the portrait area shows the clear colour.
        const Rect box =
            Canvas::LetterboxFor(static_cast<float>(width), static_cast<float>(height));
        glScissor(static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.width),
                  static_cast<int>(box.height));
        glEnable(GL_SCISSOR_TEST);
        glClearColor(settings.clearColor.r, settings.clearColor.g, settings.clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    if (ui != nullptr)
        DrawInterface(*ui, width, height);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);

    if (const GLenum error = glGetError(); error != GL_NO_ERROR && !reportedGlError) {
        reportedGlError = true;
        Log::Error("render: OpenGL reported error " + std::to_string(error) + " in a frame");
    }
}

GlRenderer::GlRenderer() : GlRenderer(Options{}) {}

GlRenderer::GlRenderer(const Options& options) : impl_(std::make_unique<Impl>(options)) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::ok() const {
    return impl_->ok;
}

void GlRenderer::Render(Engine& engine, int width, int height) {
    static const RenderSettings kDefaults;
    const RenderSettings* settings = engine.Find<RenderSettings>();
    Render(engine.scene(), settings != nullptr ? *settings : kDefaults, engine.Find<UiSystem>(),
           engine.Find<ParticleSystem>(), width, height);
}

void GlRenderer::Render(const Scene& scene, const RenderSettings& settings, const UiSystem* ui,
                        const ParticleSystem* particles, int width, int height) {
    impl_->Render(scene, settings, ui, particles, width, height);
}

void GlRenderer::Finish() {
    glFinish();
}

const RenderStats& GlRenderer::lastFrame() const {
    return impl_->stats;
}

size_t GlRenderer::cachedMeshes() const {
    return impl_->cache.meshCount();
}

size_t GlRenderer::cachedTextures() const {
    return impl_->cache.textureCount();
}

}  // namespace engine
