/*
 * Moves a slot between holders, telling the scene of each.
 */
#include "engine/scene/StaticRef.h"

#include "engine/scene/Scene.h"

namespace engine::detail {

StaticSlot::~StaticSlot() {
    Set(nullptr);
}

void StaticSlot::Set(Component* holder) {
    if (holder_ == holder)
        return;
    // Runs before holder_ changes, since the old scene is reached through it.
    if (holder_ != nullptr)
        holder_->scene().DropStatic(*this);
    holder_ = holder;
    if (holder_ != nullptr)
        holder_->scene().HoldStatic(*this);
}

}  // namespace engine::detail
