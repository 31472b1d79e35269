#pragma once

#include "engine/render/gl/GlHandles.h"

namespace engine {

// The framebuffer a frame is drawn into before it is copied to the window's. The window's own
// framebuffer is sized by the driver from the display server, again at every viewport change;
// drawn into directly, a window resized from outside in the middle of a frame would have the
// driver allocate for the new size on the spot, however absurd. Our own target changes size
// only when we ask, and running out of memory for it is an error we see, not a crash.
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
