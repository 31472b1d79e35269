/*
 * Turns an element's distance along a road section into a world position and rotation. Parent
 * group and path are looked up again on each update, so an element moved to another parent follows
 * its new section.
 */
#include "game/core/Element.h"

#include <cmath>

#include "engine/math/MathUtil.h"
#include "game/road/GroupPath.h"

namespace game {

float Element::Position() const {
    const GroupElement* group = groupElement.get();
    return group == nullptr ? position : position + group->Position();
}

void Element::UpdatePosition() {
    engine::SceneObject* parent = gameObject().parent();
    groupElement = parent != nullptr ? parent->GetComponent<GroupElement>() : nullptr;
    if (groupElement.get() == nullptr) {
        groupPath = gameObject().GetComponentInParent<RoadCreator::GroupPath>();
    } else {
        groupPath = parent->GetComponentInParent<RoadCreator::GroupPath>();
    }
    RoadCreator::GroupPath* path = groupPath.get();
    // Returning here leaves lastPosition alone, so an element whose path is not yet initialized is
    // tried again on the next call.
    if (path == nullptr || !path->Initialized() || lastPosition == position)
        return;
    // An element at 5 in a group at 20 is placed at 25.
    const float f = RoadCreator::GroupPath::FractionOf(Position(), path->Length());
    transform().SetPosition(path->GetPointAtTime(f));
    transform().SetRotation(path->GetDirectionAtTime(f));
    lastPosition = position;
}

void GroupElement::Init() {
    for (Element* element : gameObject().GetComponentsInChildren<Element>())
        element->UpdatePosition();
}

void GroupElement::OnHit(engine::SceneObject& /*collider*/) {}

float GroupElement::GetLength() const {
    const auto elements = gameObject().GetComponentsInChildren<Element>();
    // Takes the last element in the list, which need not be the farthest.
    return elements.empty() ? 0.0f : elements.back()->Position();
}

}  // namespace game
