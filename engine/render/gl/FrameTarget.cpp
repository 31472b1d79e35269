#include "engine/render/gl/FrameTarget.h"

namespace engine {

bool FrameTarget::Begin(int width, int height) {
    if (!framebuffer_ || width != width_ || height != height_) {
        while (glGetError() != GL_NO_ERROR) {
        }
        // The old buffers go first, so a larger pair does not have to fit beside them.
        framebuffer_.reset();
        color_.reset();
        depth_.reset();
        width_ = height_ = 0;
        GlFramebuffer framebuffer = GlFramebuffer::Create();
        GlRenderbuffer color = GlRenderbuffer::Create();
        GlRenderbuffer depth = GlRenderbuffer::Create();
        glBindRenderbuffer(GL_RENDERBUFFER, color.id());
        // No alpha: nothing blends against the frame's, and without it the copy to the window
        // takes the driver's plain-copy path (a few times cheaper on a software rasteriser).
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  color.id());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.id());
        const bool complete = glGetError() == GL_NO_ERROR &&
                              glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete)
            return false;
        framebuffer_ = std::move(framebuffer);
        color_ = std::move(color);
        depth_ = std::move(depth);
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    return true;
}

void FrameTarget::Present() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
