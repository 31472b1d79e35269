#pragma once

#include <string>

#include "engine/render/gl/GlHandles.h"

namespace engine {

struct RenderSettings;
struct RenderView;

// A built shader program of one of the passes with its uniform locations; a name the
// program does not use reads -1, which GL ignores.
struct PassProgram {
    GlProgram program;
    GLint viewProjection = -1, viewDepth = -1, uvTransform = -1, lit = -1, toLight = -1,
          lightColor = -1, ambient = -1, fog = -1, fogColor = -1, texture = -1, matrix = -1,
          sprite = -1, font = -1;

    // Leaves the program empty when `error` already holds one (the first failure is the one
    // reported) or when this one fails to build.
    void Build(const char* name, const char* defines, const char* vertexBody,
               const char* fragmentBody, std::string* error);
    GLuint id() const { return program.id(); }
};

// Makes the program current and sets what every 3D pass shares: the view, the light, the fog.
void SetFrameUniforms(const PassProgram& p, const RenderView& view, const RenderSettings& settings);

}  // namespace engine
