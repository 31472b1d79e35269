#include "game/road/GroupPath.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/core/Element.h"
#include "game/road/CurvePath.h"
#include "game/road/LinearPath.h"

namespace RoadCreator {

using engine::Quaternion;
using engine::Vector3;

GroupPath::GroupPath() {
    speed = 10.0f;
    evenlySpacedPoints.reserve(2);
    tangents.reserve(2);
    normals.reserve(2);
    paths.reserve(2);
}

void GroupPath::OnCreate() {
    meshHolder = GetComponent<engine::MeshRenderer>();
}

// True for an empty list too, so the callers test the count on their own.
bool GroupPath::ControlPointsFinite() const {
    for (Vector3 p : points) {
        if (!engine::IsFinite(p))
            return false;
    }
    return true;
}

void GroupPath::CalculateEvenlySpacedPoints() {
    BuildPoints();
}

bool GroupPath::BuildPoints() {
    if (!ControlPointsFinite())
        return false;
    // A repeated control point makes an edge of no length, whose straight would run back
    // from the corner; passing over it leaves the road as if it had been written once.
    std::vector<Vector3> P;
    P.reserve(points.size());
    for (Vector3 p : points) {
        if (P.empty() || P.back() != p)
            P.push_back(p);
    }
    const size_t m = P.size();
    if (m < 2)
        return false;

    Build& last = *last_;
    reusedPoints_ = last.valid && last.from == P && last.turnCurvePercent == turnCurvePercent;
    if (reusedPoints_) {
        evenlySpacedPoints = *last.points;
        tangents = last.tangents;
        normals = std::vector<Vector3>();
        length = last.length;
        currentDirection = last.currentDirection;
        return true;
    }

    evenlySpacedPoints = std::vector<Vector3>();
    evenlySpacedPoints.reserve(m);
    tangents = std::vector<Vector3>();
    tangents.reserve(m);
    normals = std::vector<Vector3>();
    normals.reserve(m);

    const float c = turnCurvePercent;
    for (size_t j = 0; j + 1 < m; ++j) {
        startPoint = j == 0;
        endPoint = j == m - 2;
        rightPoint = engine::Lerp(P[j], P[j + 1], c);
        if (j > 0) {
            leftPoint = evenlySpacedPoints.back() + SPACING * currentDirection;
            auto curve = std::make_unique<CurvePath>();
            curve->Create({leftPoint, P[j], rightPoint}, SPACING, RESOLUTION);
            AddPath(std::move(curve));
        }
        const Vector3 start =
            startPoint ? P[0] : evenlySpacedPoints.back() + SPACING * currentDirection;
        const Vector3 end = endPoint ? P[j + 1] : engine::Lerp(P[j + 1], P[j], c);
        auto straight = std::make_unique<LinearPath>();
        straight->Create({start, end}, SPACING, RESOLUTION);
        AddPath(std::move(straight));
    }
    // Each point stands for one spacing of road, the last one included.
    length = static_cast<float>(evenlySpacedPoints.size()) * SPACING;
    last.valid = true;
    last.from = std::move(P);
    last.turnCurvePercent = turnCurvePercent;
    last.points = std::make_shared<const std::vector<Vector3>>(evenlySpacedPoints);
    last.tangents = tangents;
    last.length = length;
    last.currentDirection = currentDirection;
    last.normals.clear();
    last.surface.reset();
    return true;
}

// The lists are copied before the path is moved away. The direction comes from the last two points
// of the whole chain, which lie in different sub-paths when the new one has a single point.
void GroupPath::AddPath(std::unique_ptr<Path> path) {
    evenlySpacedPoints.insert(evenlySpacedPoints.end(), path->EvenlyPoints().begin(),
                              path->EvenlyPoints().end());
    tangents.insert(tangents.end(), path->Tangents().begin(), path->Tangents().end());
    paths.push_back(std::move(path));
    const size_t n = evenlySpacedPoints.size();
    if (n >= 2)
        currentDirection = engine::Normalize(evenlySpacedPoints[n - 1] - evenlySpacedPoints[n - 2]);
}

Vector3 GroupPath::GetPointAtTime(float t) {
    const int N = static_cast<int>(evenlySpacedPoints.size());
    if (N <= 0)
        return {};
    if (t == 1.0f)
        return transform().TransformPoint(evenlySpacedPoints[static_cast<size_t>(N - 1)]);
    if (N == 1)
        return transform().TransformPoint(evenlySpacedPoints[0]);
    if (std::isnan(t))
        t = 0.0f;
    // Five points give segments of 0.25: t = 0.6 is 2.4 steps, so index 2 and 0.4 of the way from
    // point 2 to point 3.
    segmentLength = 1.0f / static_cast<float>(N - 1);
    // Held to the last pair, which t just below 1 can round past and t outside 0..1 leaves;
    // the clamped lerp then lands on the end point.
    const float steps = std::floor(t / segmentLength);
    const int last = N - 2;
    // Compared as floats before the cast, since converting a float beyond int's range is
    // undefined.
    indexAtTime =
        steps < 0.0f ? 0 : (steps > static_cast<float>(last) ? last : static_cast<int>(steps));
    percentBetweenIndices = (t - segmentLength * static_cast<float>(indexAtTime)) / segmentLength;
    const size_t i = static_cast<size_t>(indexAtTime);
    return transform().TransformPoint(
        engine::Lerp(evenlySpacedPoints[i], evenlySpacedPoints[i + 1], percentBetweenIndices));
}

Quaternion GroupPath::GetDirectionAtTime(float t) {
    const int M = static_cast<int>(tangents.size());
    if (M == 0)
        return transform().rotation();
    if (std::isnan(t))
        t = 0.0f;
    // Only building the road fills the normals; until then the road's up is the object's.
    const bool built = normals.size() == tangents.size();
    Vector3 f;
    Vector3 u = Vector3::Up();
    segmentLength = 1.0f / static_cast<float>(M);
    if (M == 1) {
        indexAtTime = 0;
        percentBetweenIndices = 0.0f;
        f = tangents[0];
        if (built)
            u = normals[0];
    } else {
        const float steps = std::ceil(t / segmentLength);
        const int last = M - 2;
        indexAtTime =
            steps < 0.0f ? 0 : (steps > static_cast<float>(last) ? last : static_cast<int>(steps));
        percentBetweenIndices =
            (t - segmentLength * static_cast<float>(indexAtTime - 1)) / segmentLength;
        const size_t i = static_cast<size_t>(indexAtTime);
        f = engine::Lerp(tangents[i], tangents[i + 1], percentBetweenIndices);
        if (built)
            u = engine::Lerp(normals[i], normals[i + 1], percentBetweenIndices);
    }
    // Both directions turn by the one world rotation, looked up once.
    const Quaternion turn = transform().rotation();
    return Quaternion::LookRotation(turn * f, turn * u);
}

// Read from the control points, so it needs no build.
Vector3 GroupPath::EndPoint() const {
    if (points.empty() || !ControlPointsFinite())
        return transform().position();
    return transform().TransformPoint(points.back());
}

Vector3 GroupPath::OutDirection() const {
    const Vector3 none{0, 0, 1};
    if (points.size() < 2 || !ControlPointsFinite())
        return none;
    const Vector3 last = points.back();
    // Goes back past repeats of the last point, which would give a direction of no length.
    for (size_t k = points.size() - 1; k-- > 0;) {
        if (points[k] != last)
            return engine::Normalize(transform().TransformDirection(last - points[k]));
    }
    return none;
}

float GroupPath::FractionOf(float distance, float length) {
    // The negated test also catches a length that is not a number.
    if (!(length > 0.0f))
        return 0.0f;
    const float f = distance / length;
    return f >= 0.0f ? (f <= 1.0f ? f : 1.0f) : 0.0f;
}

void GroupPath::Init() {
    CreateRoad();
    RefreshElements();
    // With only groups below, every element's Init is its group's, which the refresh has just
    // run over the same tree: each call would find its element placed already.
    if (length != 0.0f && BelowKept() && !onlyGroupsBelow_) {
        // The elements the refresh listed, in its order, and each one's Init.
        for (const Below& b : below_) {
            if (!b.object->activeInHierarchy())
                continue;
            if (b.group)
                InitGroup(b);
            else
                b.element->Init();
        }
    } else if (length == 0.0f || !BelowKept()) {
        for (const engine::Ref<game::Element>& element : elements) {
            if (game::Element* e = element.get())
                e->Init();
        }
    }
    initialized = true;
}

void GroupPath::InitEditor() {
    CreateRoad();
    initialized = true;
    RefreshElements();
}

// Depth first, an object's components before its children, destroyed ones passed over: the
// order of GetComponentsInChildren, with the span of each object's subtree.
void GroupPath::Gather(engine::SceneObject& object, std::vector<Below>& out) {
    if (object.destroyed())
        return;
    const auto begin = static_cast<uint32_t>(out.size());
    for (const auto& c : object.components()) {
        if (c->destroyed())
            continue;
        if (auto* e = engine::detail::CastTo<game::Element>(c.get()))
            out.push_back(
                {e, &object, begin, 0, engine::detail::CastTo<game::GroupElement>(e) != nullptr});
    }
    const size_t own = out.size();
    for (engine::Transform* child : object.transform().children())
        Gather(child->gameObject(), out);
    for (size_t k = begin; k < own; ++k)
        out[k].end = static_cast<uint32_t>(out.size());
}

bool GroupPath::BelowKept() const {
    return belowVersion_ != 0 && belowVersion_ == scene().treeVersion();
}

const std::vector<GroupPath::Below>& GroupPath::ElementsBelow() {
    if (!BelowKept()) {
        below_.clear();
        Gather(gameObject(), below_);
        belowVersion_ = scene().treeVersion();
    }
    return below_;
}

void GroupPath::InitGroup(const Below& group) const {
    // An active-only walk from the group's object meets exactly the active entries of its span.
    for (uint32_t k = group.begin; k < group.end; ++k) {
        if (below_[k].object->activeInHierarchy())
            below_[k].element->UpdatePosition();
    }
}

void GroupPath::RefreshElements() {
    if (length == 0.0f)
        return;
    // Placing elements leaves the tree and what is active as it was, so the entries read
    // through the active filter are what each walk would meet.
    const std::vector<Below>& below = ElementsBelow();
    // Each group updates the elements of its subtree in walk order, its inner groups then the
    // same ones again. A second update of an element changes nothing (it finds the same group
    // and section, and its distance placed already), so each is updated once, where the
    // outermost group first reaches it. `done`: the entries before it have had theirs.
    uint32_t done = 0;
    onlyGroupsBelow_ = true;
    for (const Below& b : below) {
        if (!b.object->activeInHierarchy())
            continue;
        if (!b.group) {
            onlyGroupsBelow_ = false;
            continue;
        }
        for (uint32_t k = b.begin > done ? b.begin : done; k < b.end; ++k) {
            if (below[k].object->activeInHierarchy())
                below[k].element->UpdatePosition();
        }
        if (b.end > done)
            done = b.end;
    }
    elements.clear();
    for (const Below& b : below) {
        if (b.object->activeInHierarchy())
            elements.emplace_back(b.element);
    }
    for (const engine::Ref<game::Element>& ref : elements) {
        game::Element* element = ref.get();
        if (element == nullptr)
            continue;
        const float t = FractionOf(element->Position(), length);
        element->transform().SetPosition(GetPointAtTime(t));
        element->transform().SetRotation(GetDirectionAtTime(t));
    }
}

}  // namespace RoadCreator
