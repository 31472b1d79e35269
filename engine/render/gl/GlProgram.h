#pragma once

#include <string>

#include "engine/render/gl/GlHandles.h"

namespace engine {

// Compiles and links a vertex and fragment shader pair. The bodies have no #version line:
// "#version 330 core" and `defines` (lines of #define) go in front of both, so one body
// serves several variants. On failure `error` holds the stage and the driver's log, and the
// returned program is empty.
GlProgram BuildProgram(const char* name, const char* defines, const char* vertexBody,
                       const char* fragmentBody, std::string* error);

// The shader bodies of the renderer's passes, GLSL 3.30 core.
namespace shaders {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
}  // namespace shaders

// Vertex attribute slots shared between the shaders and the vertex array setup.
namespace attrib {
inline constexpr GLuint kPosition = 0;
inline constexpr GLuint kNormal = 1;
inline constexpr GLuint kUv = 2;
// The per-instance model matrix takes four slots, its normal matrix three.
inline constexpr GLuint kModel = 3;
inline constexpr GLuint kNormalMatrix = 7;
// The per-instance surface colour, so copies of a mesh in different colours share a draw.
inline constexpr GLuint kTint = 10;
inline constexpr GLuint kColor = 3;
inline constexpr GLuint kOutline = 4;
inline constexpr GLuint kOutlineEdge = 5;
}  // namespace attrib

}  // namespace engine
