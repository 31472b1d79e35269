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

GlProgram BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                       std::string* error) {
    std::string why;
    GlShader vs = Compile(GL_VERTEX_SHADER, vertexSource, &why);
    GlShader fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, &why) : GlShader{};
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

// Lighting is worked out per vertex: the props are flat-faced or small, and in a software
// rasteriser every instruction taken out of the fragment shader is paid back many times.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
uniform float uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec3 vView;
out vec3 vLight;
out vec2 vUv;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vView = world.xyz - uCameraPosition;
    vec3 normal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    float len = length(normal);
    vec3 n = len > 1e-6 ? normal / len : vec3(0.0, 1.0, 0.0);
    vec3 lit = uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
    vLight = uLit > 0.5 ? lit : vec3(1.0);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 vView;
in vec3 vLight;
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uTextured;
uniform vec4 uColor;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    // Most props are plain colour; skipping the sample for them is a real saving in software.
    vec4 base = uTextured > 0.5 ? texture(uTexture, vUv) * uColor : uColor;
    // uFog: start, 1 / (end - start), and 1 when fog is on; the distance is the view distance.
    float fog = uFog.z * clamp((length(vView) - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(base.rgb * vLight, uFogColor, fog), base.a);
}
)";

// One triangle that covers the viewport; the far-plane point of each corner gives the view
// direction, which interpolates exactly since it is still homogeneous.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec4 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec4 vFar;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec3 direction = normalize(vFar.xyz / vFar.w - uCameraPosition);
    float t = smoothstep(-0.02, 0.4, direction.y);
    fragColor = vec4(mix(uBottom, uTop, t), 1.0);
}
)";

const char* const kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in vec2 aParams;
uniform mat4 uMatrix;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vParams;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vParams = aParams;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// vParams.x picks the look: 0 a sprite (or plain colour), 1 a glyph of the distance-field
// font, 2 a soft round particle. vParams.y is the glyph's outline threshold, 1 for none.
const char* const kQuadFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vParams;
uniform sampler2D uSprite;
uniform sampler2D uFont;
uniform vec3 uCameraPosition;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
const float kEdge = 128.0 / 255.0;
void main() {
    // The look is the same on all three corners of a piece, so each branch runs for whole
    // pieces and the font's derivatives stay well defined.
    vec4 c;
    if (vParams.x < 0.5) {
        c = texture(uSprite, vUv) * vColor;
    } else if (vParams.x < 1.5) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.7, 1e-4);
        float face = smoothstep(kEdge - w, kEdge + w, d);
        if (vParams.y < kEdge) {
            float outer = smoothstep(vParams.y - w, vParams.y + w, d);
            vec4 rim = vec4(vOutline.rgb, vOutline.a * outer);
            c = mix(rim, vColor, face);
        } else {
            c = vec4(vColor.rgb, vColor.a * face);
        }
    } else {
        float r = length(vUv * 2.0 - 1.0);
        c = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, r)));
    }
    if (uFog.z > 0.5) {
        float fog = clamp((length(vWorld - uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
        c.rgb = mix(c.rgb, uFogColor, fog);
    }
    if (c.a < 0.004)
        discard;
    fragColor = c;
}
)";

}  // namespace shaders

}  // namespace engine
