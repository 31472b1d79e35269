#pragma once

#include "engine/render/gl/GlHandles.h"

namespace engine {

// A framebuffer a frame can be drawn into before it is copied to the window's, for the frames
// while the window's size is changing. The window's own framebuffer is sized by the driver
// from the display server (after each swap, at the first draw: the frame loop makes that
// happen while it holds the server); a frame drawn here keeps the driver out of it altogether.
// Our own target changes size only when we ask, and running out of memory for it is an error
// we see, not a crash.
class FrameTarget {
  public:
    // Binds a target of that many pixels, remade when the size changed. False when GL had no
    // memory (or no complete framebuffer) for it; nothing is bound then.
    bool Begin(int width, int height);
    // Copies the frame to the window's framebuffer and leaves that one bound.
    void Present();

  private:
    GlFramebuffer framebuffer_;
    GlRenderbuffer color_;
    GlRenderbuffer depth_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
