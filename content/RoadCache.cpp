#include "content/RoadCache.h"

namespace content {

const std::shared_ptr<const engine::Texture>& RoadCache::LaneTexture() {
    if (lanes_ == nullptr)
        lanes_ = engine::MakeLaneTexture(style_);
    return lanes_;
}

const std::shared_ptr<SectionCache>& RoadCache::Section(size_t index) {
    if (index >= sections_.size())
        sections_.resize(index + 1);
    std::shared_ptr<SectionCache>& entry = sections_[index];
    if (entry == nullptr) {
        entry = std::make_shared<SectionCache>();
        // Four texels of margin keep the lines' filtered edges on the paint.
        entry->paintedRects = engine::PaintedRects(style_, 4.f / 256.f);
    }
    return entry;
}

}  // namespace content
