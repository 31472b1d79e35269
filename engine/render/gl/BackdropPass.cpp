#include "engine/render/gl/BackdropPass.h"

#include "engine/render/Backdrop.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderView.h"

namespace engine {

BackdropPass::BackdropPass(std::string* error)
    : vertexArray_(GlVertexArray::Create()), buffer_(GlBuffer::Create()) {
    program_.Build("sky", "", shaders::kSkyVertex, shaders::kSkyFragment, error);
    glBindVertexArray(vertexArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    glEnableVertexAttribArray(attrib::kPosition);
    glVertexAttribPointer(attrib::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(attrib::kColor);
    glVertexAttribPointer(attrib::kColor, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
}

// The colours of the sky and the ground come from the view direction through each corner of
// a grid, so the fragment shader does nothing but pass them on. The view was cleared to the
// backdrop's plain colour, and the cells with only plain corners are left out: even a cell
// the meshes hide costs the rasteriser a depth test per pixel. The rows are fine enough for
// the fog's ramp over a ground near the horizon.
void BackdropPass::Draw(const RenderView& view, const RenderSettings& settings,
                        RenderStats& stats) {
    constexpr int kRows = 48;
    constexpr int kColumns = 4;
    const Matrix4 inverse = view.viewProjection.Inverse();
    struct Corner {
        Vertex vertex;
        bool plain;
    };
    const auto corner = [&](int column, int row) {
        const float x = -1.0f + 2.0f * static_cast<float>(column) / (kColumns - 1);
        const float y = -1.0f + 2.0f * static_cast<float>(row) / (kRows - 1);
        const Vector3 far = inverse.MultiplyPoint({x, y, 1.0f});
        const BackdropSample b =
            SampleBackdrop(settings, view.position, view.forward, far - view.position);
        return Corner{{x, y, b.color.r, b.color.g, b.color.b}, b.plain};
    };
    vertices_.clear();
    for (int row = 0; row + 1 < kRows; ++row) {
        for (int column = 0; column + 1 < kColumns; ++column) {
            const Corner a = corner(column, row), b = corner(column + 1, row),
                         c = corner(column + 1, row + 1), d = corner(column, row + 1);
            if (a.plain && b.plain && c.plain && d.plain)
                continue;
            vertices_.insert(vertices_.end(),
                             {a.vertex, b.vertex, c.vertex, a.vertex, c.vertex, d.vertex});
        }
    }
    if (vertices_.empty())
        return;
    glUseProgram(program_.id());
    glBindVertexArray(vertexArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
