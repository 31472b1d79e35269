#include "engine/render/gl/QuadBatch.h"

#include <cmath>
#include <cstddef>

#include "engine/render/gl/GlProgram.h"

namespace engine {

namespace {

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

}  // namespace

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
    const GLuint sprite = style.look == Look::Sprite ? sprite_ : 0;
    if (runs_.empty() || runs_.back().look != style.look || runs_.back().sprite != sprite) {
        runs_.push_back({style.look, sprite, static_cast<GLint>(vertices_.size()), 0});
    }
    vertices_.push_back(v);
    ++runs_.back().count;
}

void QuadBatch::AddQuad(const Vector3 c[4], Vector2 uvMin, Vector2 uvMax, const Style& style) {
    const Vector2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    for (int i : {0, 1, 2, 0, 2, 3})
        Push(c[i], uv[i], style);
}

void QuadBatch::AddTriangle(const Vector3 p[3], const Vector2 uv[3], const Style& style) {
    for (int i = 0; i < 3; ++i)
        Push(p[i], uv[i], style);
}

int QuadBatch::Draw(const GLuint (&programs)[kLooks]) {
    if (vertices_.empty())
        return 0;
    glBindVertexArray(vertexArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    // Orphaning the old storage lets the driver keep drawing from it while this fills anew.
    if (bytes > capacity_)
        capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    int draws = 0;
    GLuint bound = 0;
    GLuint program = 0;
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs_) {
        if (programs[static_cast<int>(run.look)] != program) {
            program = programs[static_cast<int>(run.look)];
            glUseProgram(program);
        }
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
