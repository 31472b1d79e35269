#pragma once

#include <memory>
#include <vector>

#include "engine/draw/Texture.h"
#include "engine/render/LaneTexture.h"
#include "engine/render/UvCut.h"
#include "game/road/GroupPath.h"

namespace content {

// What the run makes again from one layout on every level it plays: the road section's build
// and the cut of its painted lines.
struct SectionCache {
    std::shared_ptr<RoadCreator::GroupPath::Build> road =
        std::make_shared<RoadCreator::GroupPath::Build>();
    // Where the lane texture is painted, as the section's lines are cut.
    std::vector<engine::UvRect> paintedRects;
    engine::UvCutCache paint;
};

// The launch's cache of what the run scene builds from the layouts, held by the GameContent.
// Nothing invalidates it: every entry is checked against what it was made from before it is
// used (the road's points, the mesh the lines are cut from) and made anew when that differs.
// It ends with the GameContent, at the end of the launch.
class RoadCache {
  public:
    // The road is drawn in the asphalt's colour and only its painted lines with this style's
    // texture, so it has no grain: outside the lines it is the plain asphalt.
    const engine::LaneTextureStyle& LaneStyle() const { return style_; }
    // Made on first use.
    const std::shared_ptr<const engine::Texture>& LaneTexture();
    // Layout `index`'s entry, made on first use.
    const std::shared_ptr<SectionCache>& Section(size_t index);

  private:
    engine::LaneTextureStyle style_ = [] {
        engine::LaneTextureStyle s;
        s.grain = 0.f;
        return s;
    }();
    std::shared_ptr<const engine::Texture> lanes_;
    std::vector<std::shared_ptr<SectionCache>> sections_;
};

}  // namespace content
