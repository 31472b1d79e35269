#include "engine/render/gl/GlProgram.h"

#include <vector>

namespace engine {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GlShader Compile(GLenum type, const char* source, std::string* error) {
    GlShader shader(glCreateShader(type));
    glShaderSource(shader.id(), 1, &source, nullptr);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error != nullptr) {
            *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                     " shader: " + InfoLog(shader.id(), false);
        }
        return {};
    }
    return shader;
}

}  // namespace

GlProgram BuildProgram(const char* name, const char* defines, const char* vertexBody,
                       const char* fragmentBody, std::string* error) {
    const std::string head = std::string("#version 330 core\n") + defines;
    const std::string vertexSource = head + vertexBody;
    const std::string fragmentSource = head + fragmentBody;
    std::string why;
    GlShader vs = Compile(GL_VERTEX_SHADER, vertexSource.c_str(), &why);
    GlShader fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource.c_str(), &why) : GlShader{};
    if (!vs || !fs) {
        if (error != nullptr)
            *error = std::string(name) + " " + why;
        return {};
    }
    GlProgram program = GlProgram::Create();
    glAttachShader(program.id(), vs.id());
    glAttachShader(program.id(), fs.id());
    glLinkProgram(program.id());
    glDetachShader(program.id(), vs.id());
    glDetachShader(program.id(), fs.id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error != nullptr)
            *error = std::string(name) + " program: " + InfoLog(program.id(), true);
        return {};
    }
    return program;
}

namespace shaders {

// Every fragment instruction is paid for a million times a frame in a software rasteriser,
// and so is every value handed from the vertex to the fragment stage. Light and fog are
// therefore worked out per vertex and reach the fragment stage already folded into the colour:
// a plain surface reads one interpolated colour and nothing else. Alpha is one per instance,
// so it is not interpolated at all. (Colour without perspective correction would be cheaper
// still, but the software rasteriser's clipper blackens such values where a triangle crosses
// the near plane.) Fog is a clamped ramp over
// the depth along the camera's forward axis, so a surface much larger than the ramp's span
// must come in pieces for its fog to look soft (the ground is laid as tiles). TEXTURED
// multiplies a texture in; sampling one costs more than the rest of the shader together, so a
// large surface with a little paint on it is better drawn plain with the paint laid over it.

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec4 uViewDepth;
uniform vec4 uUvTransform;
uniform float uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
// Start, 1 / (end - start), and 1 when fog is on.
uniform vec3 uFog;
uniform vec3 uFogColor;
#ifdef TEXTURED
// The lit colour already dimmed by the fog, and how much fog to add.
out vec3 vShade;
out float vFog;
out vec2 vUv;
#else
out vec3 vColor;
#endif
flat out float vAlpha;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    float depth = dot(uViewDepth.xyz, world.xyz) + uViewDepth.w;
    float fog = uFog.z * clamp((depth - uFog.x) * uFog.y, 0.0, 1.0);
    vec3 normal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    float len = length(normal);
    vec3 n = len > 1e-6 ? normal / len : vec3(0.0, 1.0, 0.0);
    vec3 lit = uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
    vec3 shade = aTint.rgb * (uLit > 0.5 ? lit : vec3(1.0));
    vAlpha = aTint.a;
#ifdef TEXTURED
    vShade = shade * (1.0 - fog);
    vFog = fog;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#else
    vColor = mix(shade, uFogColor, fog);
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
flat in float vAlpha;
out vec4 fragColor;
#ifdef TEXTURED
in vec3 vShade;
in float vFog;
in vec2 vUv;
uniform vec3 uFogColor;
uniform sampler2D uTexture;
#else
in vec3 vColor;
#endif
void main() {
#ifdef TEXTURED
    vec4 t = texture(uTexture, vUv);
    fragColor = vec4(t.rgb * vShade + uFogColor * vFog, t.a * vAlpha);
#else
    fragColor = vec4(vColor, vAlpha);
#endif
}
)";

// A grid over the viewport at the far plane whose corners carry the sky's colour for their
// view direction, worked out on the CPU; drawn after the solid meshes, it fills only the
// pixels no mesh covered.
const char* const kSkyVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 3) in vec3 aColor;
out vec3 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in float aOutlineEdge;
uniform mat4 uMatrix;
#ifndef SCREEN
uniform vec4 uViewDepth;
out float vDepth;
#endif
out vec2 vUv;
out vec4 vColor;
#ifdef LOOK_GLYPH
out vec4 vOutline;
out float vOutlineEdge;
#endif
void main() {
#ifndef SCREEN
    vDepth = dot(uViewDepth.xyz, aPosition) + uViewDepth.w;
#endif
    vUv = aUv;
    vColor = aColor;
#ifdef LOOK_GLYPH
    vOutline = aOutline;
    vOutlineEdge = aOutlineEdge;
#endif
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// LOOK_PLAIN a flat colour, LOOK_SPRITE a texture times the colour, LOOK_GLYPH a glyph of the
// distance-field font with an optional outline (an edge of 1 is none), LOOK_PARTICLE a soft
// round dot. SCREEN for the interface, which no fog reaches.
const char* const kQuadFragment = R"(
#ifndef SCREEN
in float vDepth;
uniform vec3 uFog;
uniform vec3 uFogColor;
#endif
in vec2 vUv;
in vec4 vColor;
#ifdef LOOK_GLYPH
in vec4 vOutline;
in float vOutlineEdge;
uniform sampler2D uFont;
const float kEdge = 128.0 / 255.0;
#endif
#ifdef LOOK_SPRITE
uniform sampler2D uSprite;
#endif
out vec4 fragColor;
void main() {
#if defined(LOOK_SPRITE)
    vec4 c = texture(uSprite, vUv) * vColor;
#elif defined(LOOK_GLYPH)
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float face = smoothstep(kEdge - w, kEdge + w, d);
    float outer = smoothstep(vOutlineEdge - w, vOutlineEdge + w, d);
    vec4 rim = vec4(vOutline.rgb, vOutline.a * outer * step(vOutlineEdge, kEdge));
    vec4 c = mix(rim, vColor, face);
#elif defined(LOOK_PARTICLE)
    float r = length(vUv * 2.0 - 1.0);
    vec4 c = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, r)));
#else
    vec4 c = vColor;
#endif
#ifdef SCREEN
    fragColor = c;
#else
    float fog = uFog.z * clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a);
#endif
}
)";

}  // namespace shaders

}  // namespace engine
