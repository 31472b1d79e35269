#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace engine {

// Owns one GL object name and deletes it when it goes. Move-only, so a buffer or a texture
// has exactly one owner; the GL context must still be current when the owner dies, which the
// renderer ensures by being destroyed before its window.
template <class Kind>
class GlHandle {
  public:
    GlHandle() = default;
    explicit GlHandle(GLuint id) : id_(id) {}
    ~GlHandle() { reset(); }
    GlHandle(GlHandle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;

    // Objects whose creation takes no arguments.
    static GlHandle Create() { return GlHandle(Kind::Create()); }

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_ != 0)
            Kind::Destroy(id_);
        id_ = 0;
    }

  private:
    GLuint id_ = 0;
};

namespace glkind {

struct Buffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenBuffers(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteBuffers(1, &id); }
};
struct VertexArray {
    static GLuint Create() {
        GLuint id = 0;
        glGenVertexArrays(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteVertexArrays(1, &id); }
};
struct Texture {
    static GLuint Create() {
        GLuint id = 0;
        glGenTextures(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteTextures(1, &id); }
};
struct Framebuffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenFramebuffers(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteFramebuffers(1, &id); }
};
struct Renderbuffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteRenderbuffers(1, &id); }
};
// Made with a type (glCreateShader(type)), so wrapped by id, not through Create().
struct Shader {
    static void Destroy(GLuint id) { glDeleteShader(id); }
};
struct Program {
    static GLuint Create() { return glCreateProgram(); }
    static void Destroy(GLuint id) { glDeleteProgram(id); }
};

}  // namespace glkind

using GlBuffer = GlHandle<glkind::Buffer>;
using GlVertexArray = GlHandle<glkind::VertexArray>;
using GlTexture = GlHandle<glkind::Texture>;
using GlFramebuffer = GlHandle<glkind::Framebuffer>;
using GlRenderbuffer = GlHandle<glkind::Renderbuffer>;
using GlShader = GlHandle<glkind::Shader>;
using GlProgram = GlHandle<glkind::Program>;

}  // namespace engine
