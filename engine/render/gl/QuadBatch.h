#pragma once

#include <cstdint>
#include <vector>

#include "engine/draw/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/gl/GlHandles.h"

namespace engine {

// Streamed triangles for everything drawn as flat pieces: interface images and text, world
// labels and particles. Each look has its own program (see GlProgram.h); pieces are drawn in
// the order added, and a new draw starts where the look or the sprite texture changes. The
// font atlas stays bound on its own unit, so text never breaks a run for a texture.
//
// Flat pieces (the interface) may instead be gathered into one draw per look and texture: a
// run moves back to join an earlier one of its kind when nothing drawn between them overlaps
// it on the screen, so every pixel still sees its pieces blended in the order added.
class QuadBatch {
  public:
    enum class Look : uint8_t { Plain, Sprite, Glyph, Particle, Count };
    static constexpr int kLooks = static_cast<int>(Look::Count);

    struct Vertex {
        float x, y, z;
        float u, v;
        uint8_t color[4];
        uint8_t outline[4];
        float outlineEdge;
    };

    struct Style {
        Color color = Color::White();
        Look look = Look::Sprite;
        Color outline = Color::Clear();
        // Distance-field threshold of the outline's outer edge; 1 for no outline.
        float outlineEdge = 1.0f;
    };

    QuadBatch();

    void Clear();
    // The texture of the Sprite pieces added from now on.
    void SetSprite(GLuint sprite);
    // A rectangle from its four corners (lower left, lower right, upper right, upper left)
    // and the matching texture coordinates.
    void AddQuad(const Vector3 corners[4], Vector2 uvMin, Vector2 uvMax, const Style& style);
    void AddTriangle(const Vector3 p[3], const Vector2 uv[3], const Style& style);
    bool empty() const { return vertices_.empty(); }

    enum class Order : uint8_t { AsAdded, GatheredFlat };

    // Uploads everything added since Clear and draws it, each run with the program of its
    // look, whose uniforms the caller has set (the sprite sampler reads unit 0). GatheredFlat
    // reads x and y as screen positions (see above). Geometry the same as the last frame's is
    // not uploaded again. Returns the number of draw calls made.
    int Draw(const GLuint (&programs)[kLooks], Order order = Order::AsAdded);

  private:
    struct Run {
        Look look;
        GLuint sprite;
        GLint first;
        GLsizei count;
        // The screen box of the run's vertices, for GatheredFlat.
        float x0, y0, x1, y1;
    };
    void Push(Vector3 p, Vector2 uv, const Style& style);
    // Rewrites vertices_ and runs_ into one run per group of runs gathered together.
    void Gather();
    void Upload();

    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    // Scratch for Gather and what the buffer holds, kept between frames.
    std::vector<Run> groups_;
    std::vector<int> groupOf_;
    std::vector<GLint> fill_;
    std::vector<Vertex> gathered_;
    std::vector<Vertex> uploaded_;
    GLuint sprite_ = 0;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    size_t capacity_ = 0;
};

}  // namespace engine
