#pragma once

namespace engine {

class Drawables;
class QuadBatch;
struct RenderView;

// Adds every active world image of `drawables` to `quads` as flat pieces facing the camera:
// its backing first, then its fill over it.
void AddWorldImages(const Drawables& drawables, const RenderView& view, QuadBatch& quads);

}  // namespace engine
