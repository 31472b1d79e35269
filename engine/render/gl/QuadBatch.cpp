/*
 * Collects triangles on the CPU as a vertex list plus runs, where a run is a stretch of vertices
 * sharing a look and a sprite texture. Quads and triangles both pass through Push, which extends
 * the last run or opens a new one. Draw optionally regroups the runs, uploads the vertices if they
 * changed, and issues one draw call per run. Clear starts a new set of pieces but leaves the
 * record of what the buffer holds, so the next Upload can compare against it.
 */
#include "engine/render/gl/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/render/gl/GlProgram.h"

namespace engine {

namespace {

// The negated test also sends NaN to 0, so no invalid value reaches the cast. Inputs from 1 up
// give 255, and 0.5 becomes lround(127.5) = 128.
uint8_t Byte(float v) {
    if (!(v > 0.0f))
        return 0;
    return v >= 1.0f ? 255 : static_cast<uint8_t>(std::lround(v * 255.0f));
}

void Pack(Color c, uint8_t out[4]) {
    out[0] = Byte(c.r);
    out[1] = Byte(c.g);
    out[2] = Byte(c.b);
    out[3] = Byte(c.a);
}

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Whether two screen boxes share any area; boxes that only touch share no pixel.
template <typename A, typename B>
bool Overlap(const A& a, const B& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

// The vertex array records the attribute layout together with the buffer bound at each
// glVertexAttribPointer call, so the buffer must be bound first. Draw then only has to bind the
// vertex array to get the whole layout back.
QuadBatch::QuadBatch() : vertexArray_(GlVertexArray::Create()), buffer_(GlBuffer::Create()) {
    glBindVertexArray(vertexArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(attrib::kPosition);
    glVertexAttribPointer(attrib::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          Offset(offsetof(Vertex, x)));
    glEnableVertexAttribArray(attrib::kUv);
    glVertexAttribPointer(attrib::kUv, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, u)));
    glEnableVertexAttribArray(attrib::kColor);
    // GL_TRUE normalises the bytes, so the shader reads 0..255 as 0..1.
    glVertexAttribPointer(attrib::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(offsetof(Vertex, color)));
    glEnableVertexAttribArray(attrib::kOutline);
    glVertexAttribPointer(attrib::kOutline, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(offsetof(Vertex, outline)));
    glEnableVertexAttribArray(attrib::kOutlineEdge);
    glVertexAttribPointer(attrib::kOutlineEdge, 1, GL_FLOAT, GL_FALSE, stride,
                          Offset(offsetof(Vertex, outlineEdge)));
    glBindVertexArray(0);
}

void QuadBatch::Clear() {
    vertices_.clear();
    runs_.clear();
    sprite_ = 0;
}

void QuadBatch::SetSprite(GLuint sprite) {
    sprite_ = sprite;
}

void QuadBatch::Push(Vector3 p, Vector2 uv, const Style& style) {
    Vertex v{};
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.u = uv.x;
    v.v = uv.y;
    Pack(style.color, v.color);
    Pack(style.outline, v.outline);
    v.outlineEdge = style.outlineEdge;
    // Looks other than Sprite record texture 0, so a SetSprite call between two glyphs does not
    // split their run.
    const GLuint sprite = style.look == Look::Sprite ? sprite_ : 0;
    if (runs_.empty() || runs_.back().look != style.look || runs_.back().sprite != sprite) {
        // The new run starts at the index this vertex is about to take, with a count of zero and a
        // box shrunk to the point; the lines below then count the vertex like any other.
        runs_.push_back(
            {style.look, sprite, static_cast<GLint>(vertices_.size()), 0, p.x, p.y, p.x, p.y});
    }
    vertices_.push_back(v);
    Run& run = runs_.back();
    ++run.count;
    run.x0 = std::min(run.x0, p.x);
    run.y0 = std::min(run.y0, p.y);
    run.x1 = std::max(run.x1, p.x);
    run.y1 = std::max(run.y1, p.y);
}

void QuadBatch::AddQuad(const Vector3 c[4], Vector2 uvMin, Vector2 uvMax, const Style& style) {
    const Vector2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    // Two triangles share the diagonal from corner 0 to corner 2, so a quad costs six vertices.
    for (int i : {0, 1, 2, 0, 2, 3})
        Push(c[i], uv[i], style);
}

void QuadBatch::AddTriangle(const Vector3 p[3], const Vector2 uv[3], const Style& style) {
    for (int i = 0; i < 3; ++i)
        Push(p[i], uv[i], style);
}

// Works in two passes: the first assigns each run to a group and sums counts and boxes, the second
// copies the vertices into group order. With six-vertex runs sprite 5, glyph, sprite 5, where the
// last does not overlap the glyph, the result is sprite 5 with 12 vertices at 0 and glyph with 6
// at 12.
void QuadBatch::Gather() {
    groups_.clear();
    groupOf_.clear();
    for (const Run& run : runs_) {
        // The latest group of the same kind, unless a group after it covers part of this run:
        // what lies on top of a piece must stay on top.
        int target = -1;
        // Searches from the newest group back. The kind is tested before the overlap, since
        // joining a group that overlaps the run is fine: the run's vertices still come after those
        // already in it.
        for (int g = static_cast<int>(groups_.size()) - 1; g >= 0; --g) {
            const Run& group = groups_[static_cast<size_t>(g)];
            if (group.look == run.look && group.sprite == run.sprite) {
                target = g;
                break;
            }
            // A group's box spans all its runs, gaps included, so this may refuse a harmless move
            // but does not allow one that changes the blending.
            if (Overlap(group, run))
                break;
        }
        if (target < 0) {
            target = static_cast<int>(groups_.size());
            groups_.push_back({run.look, run.sprite, 0, 0, run.x0, run.y0, run.x1, run.y1});
        }
        Run& group = groups_[static_cast<size_t>(target)];
        group.count += run.count;
        group.x0 = std::min(group.x0, run.x0);
        group.y0 = std::min(group.y0, run.y0);
        group.x1 = std::max(group.x1, run.x1);
        group.y1 = std::max(group.y1, run.y1);
        groupOf_.push_back(target);
    }
    // Equal counts mean that no run joined another, so the vertices and runs already stand in
    // their final order.
    if (groups_.size() == runs_.size())
        return;
    GLint first = 0;
    for (Run& group : groups_) {
        group.first = first;
        first += group.count;
    }
    gathered_.resize(vertices_.size());
    // Each group's runs in the order added, so pieces of one kind keep their own order.
    fill_.clear();
    for (const Run& group : groups_)
        fill_.push_back(group.first);
    for (size_t r = 0; r < runs_.size(); ++r) {
        const Run& run = runs_[r];
        // The group's write position, starting at its first vertex and moving on with each run
        // copied into it.
        GLint& at = fill_[static_cast<size_t>(groupOf_[r])];
        std::copy_n(vertices_.begin() + run.first, run.count, gathered_.begin() + at);
        at += run.count;
    }
    // Swapping keeps both allocations for later frames; the scratch vectors are left with the old
    // data, which the next Gather overwrites or clears.
    vertices_.swap(gathered_);
    runs_.swap(groups_);
}

// Expects this batch's buffer to be bound to GL_ARRAY_BUFFER and at least one vertex, both of
// which Draw sees to. The comparison is by bytes, so a change from 0.0 to -0.0 counts as new
// geometry and merely costs an upload.
void QuadBatch::Upload() {
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    // A steady interface sends the same pieces every frame; the buffer already holds them.
    if (uploaded_.size() == vertices_.size() &&
        std::memcmp(uploaded_.data(), vertices_.data(), bytes) == 0) {
        return;
    }
    uploaded_ = vertices_;
    // Orphaning the old storage lets the driver keep drawing from it while this fills anew.
    if (bytes > capacity_)
        capacity_ = bytes * 2;
    // The storage is always requested at capacity_, which only grows: 10000 bytes into an empty
    // buffer reserve 20000, and later uploads up to that size keep the same figure.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
}

int QuadBatch::Draw(const GLuint (&programs)[kLooks], Order order) {
    if (vertices_.empty())
        return 0;
    if (order == Order::GatheredFlat)
        Gather();
    glBindVertexArray(vertexArray_.id());
    // The GL_ARRAY_BUFFER binding is not part of the vertex array's state, so Upload needs it set
    // here.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    Upload();
    int draws = 0;
    // Zero stands for nothing bound by this call yet, so the first sprite run binds its texture
    // whatever unit 0 held before.
    GLuint bound = 0;
    GLuint program = 0;
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs_) {
        if (programs[static_cast<int>(run.look)] != program) {
            program = programs[static_cast<int>(run.look)];
            glUseProgram(program);
        }
        // Runs without a sprite leave the binding alone, so sprite 5, glyph, sprite 5 binds the
        // texture once.
        if (run.sprite != 0 && run.sprite != bound) {
            glBindTexture(GL_TEXTURE_2D, run.sprite);
            bound = run.sprite;
        }
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        ++draws;
    }
    glBindVertexArray(0);
    return draws;
}

}  // namespace engine
