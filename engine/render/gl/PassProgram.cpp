/*
 * Builds the shader program of a pass and fills in the uniforms shared by the 3D passes. Build
 * compiles first and looks up the uniform locations only once a program exists, and
 * SetFrameUniforms then writes through those locations. It makes the program current before the
 * first write, because glUniform calls act on the program in use.
 */
#include "engine/render/gl/PassProgram.h"

#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/RenderView.h"

namespace engine {

namespace {

// Packs the fog as start distance, inverse length of the ramp and an on flag; all three are zero
// when fog is off.
void SetFog(GLint location, const RenderSettings& s) {
    if (!s.fog) {
        glUniform3f(location, 0.0f, 0.0f, 0.0f);
        return;
    }
    // An end at or before the start is a hard edge: a steep enough ramp gives exactly that.
    const float span = s.fogEndDistance - s.fogStartDistance;
    // A start of 10 and an end of 30 give 1/20 = 0.05 per unit of depth.
    const float inverse = span > 1e-6f ? 1.0f / span : 1e7f;
    glUniform3f(location, s.fogStartDistance, inverse, 1.0f);
}

void SetColor3(GLint location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

}  // namespace

void PassProgram::Build(const char* name, const char* defines, const char* vertexBody,
                        const char* fragmentBody, std::string* error) {
    if (!error->empty())
        return;
    program = BuildProgram(name, defines, vertexBody, fragmentBody, error);
    if (!program)
        return;
    const auto u = [&](const char* uniform) { return glGetUniformLocation(program.id(), uniform); };
    viewProjection = u("uViewProjection");
    viewDepth = u("uViewDepth");
    uvTransform = u("uUvTransform");
    lit = u("uLit");
    toLight = u("uToLight");
    lightColor = u("uLightColor");
    ambient = u("uAmbient");
    fog = u("uFog");
    fogColor = u("uFogColor");
    texture = u("uTexture");
    matrix = u("uMatrix");
    sprite = u("uSprite");
    font = u("uFont");
}

void SetFrameUniforms(const PassProgram& p, const RenderView& view,
                      const RenderSettings& settings) {
    glUseProgram(p.id());
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view.viewProjection.m);
    glUniformMatrix4fv(p.matrix, 1, GL_FALSE, view.viewProjection.m);
    // For a world point p, dot(xyz, p) + w is its depth along forward. A camera at z = 5 looking
    // along +z sends w = -5, so a point at z = 8 has depth 3.
    glUniform4f(p.viewDepth, view.forward.x, view.forward.y, view.forward.z,
                -Dot(view.forward, view.position));
    const Vector3 toLight = -Normalize(settings.lightDirection);
    glUniform3f(p.toLight, toLight.x, toLight.y, toLight.z);
    SetColor3(p.lightColor, settings.lightColor);
    SetColor3(p.ambient, settings.ambientColor);
    SetFog(p.fog, settings);
    SetColor3(p.fogColor, settings.fogColor);
}

}  // namespace engine
