#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Ref.h"
#include "game/core/LevelPart.h"
#include "game/road/Path.h"

namespace engine {
class MeshRenderer;
}
namespace game {
class Element;
}

namespace RoadCreator {

// One road section: control points of the road's centre line in the object's local space, cut
// into straight sub-paths joined by curved corners and resampled into one chain of road points
// 0.5 apart (or a little less). It answers the level's questions about points and rotations at
// fractions of its length, places the road elements below it and builds the road mesh (made
// when it is first drawn).
//
// Control points that repeat the one before add no edge and are passed over; a section whose
// control points are not all finite, or that has fewer than two distinct ones, is not built.
class GroupPath : public game::LevelPart {
  public:
    GroupPath();

    void OnCreate() override;

    void Init() override;
    // Fractions outside 0..1 (and NaN, read as 0) are held to the section's ends.
    engine::Vector3 GetPointAtTime(float t) override;
    engine::Quaternion GetDirectionAtTime(float t) override;
    float Length() const override { return length; }
    engine::Vector3 EndPoint() const override;
    engine::Vector3 OutDirection() const override;
    bool IsAirLine() const override { return false; }

    void CalculateEvenlySpacedPoints();
    // A build for the level tools (and the level generator's, of a section its level passes
    // over): as Init, but marked initialised before the elements are placed, and without
    // initialising them afterwards.
    void InitEditor();
    // For a section whose Init follows with nothing in between that reads the road or the
    // elements (the level generator's, which its level's Init builds): InitEditor's mark
    // alone. Init then builds the road and places every element once, leaving what
    // InitEditor followed by Init leaves.
    void MarkInitialized() { initialized = true; }
    void RefreshElements();
    void CreateRoad();
    bool Initialized() const { return initialized; }

    float TurnCurvePercent() const { return turnCurvePercent; }
    void SetTurnCurvePercent(float percent) { turnCurvePercent = percent; }
    float Thickness() const { return thickness; }
    void SetThickness(float value) { thickness = value; }

    // What the last build made, for tools and tests. Sub-paths pile up over rebuilds.
    const std::vector<std::unique_ptr<Path>>& Paths() const { return paths; }
    const std::vector<engine::Vector3>& EvenlyPoints() const { return evenlySpacedPoints; }
    const std::vector<engine::Vector3>& Tangents() const { return tangents; }
    const std::vector<engine::Vector3>& Normals() const { return normals; }
    // The working values of the last point or direction lookup.
    float SegmentLength() const { return segmentLength; }
    int IndexAtTime() const { return indexAtTime; }
    float PercentBetweenIndices() const { return percentBetweenIndices; }

    // distance / length held to 0..1, the way elements are put on a section; 0 for a section
    // without length and for a distance that is not a number.
    static float FractionOf(float distance, float length);

    // What a road mesh is made from, as it stood when the road was built: a section rebuilt
    // from other points before its road is drawn still draws the road it had then. The mesh is
    // made the first time one is asked for; each later one is a copy, so every holder still
    // gets a mesh of its own.
    struct Surface {
        std::shared_ptr<const std::vector<engine::Vector3>> points;
        float thickness = 0.0f;
        std::shared_ptr<engine::Mesh> mesh;

        std::shared_ptr<engine::Mesh> HandOver();
    };
    // A section is built several times as a run starts (generator, level, director), always
    // from the same points. The last build is kept, and a rebuild from the same points and
    // corner share reuses it instead of walking the corners again; the answers are the same
    // either way.
    struct Build {
        bool valid = false;
        std::vector<engine::Vector3> from;
        float turnCurvePercent = 0.0f;
        std::shared_ptr<const std::vector<engine::Vector3>> points;
        std::vector<engine::Vector3> tangents;
        float length = 0.0f;
        engine::Vector3 currentDirection;
        // Empty until a road is built from these points.
        std::vector<engine::Vector3> normals;
        std::shared_ptr<Surface> surface;
    };
    // Keeps the last build in `record`, shared with other sections (the copies of one layout's
    // section, level after level), so a section made again starts from what an earlier one
    // built. A section that reuses a build makes no sub-paths of its own. Null is ignored.
    void ShareBuilds(std::shared_ptr<Build> record) {
        if (record != nullptr)
            last_ = std::move(record);
    }

    std::vector<engine::Vector3> points;

  private:
    static constexpr float RESOLUTION = 10.0f;
    static constexpr float SPACING = 0.5f;

    // An element below the section, in the order a walk of the tree meets it, with the entries
    // of its object's subtree (its object's own elements included): [begin, end).
    struct Below {
        game::Element* element;
        engine::SceneObject* object;
        uint32_t begin;
        uint32_t end;
        bool group;
    };
    // The elements below the section, inactive ones included. A section is refreshed several
    // times as a level starts, and each group places its own subtree: one gather serves all
    // of that while the scene's tree stays as it was.
    const std::vector<Below>& ElementsBelow();
    bool BelowKept() const;
    static void Gather(engine::SceneObject& object, std::vector<Below>& out);
    // GroupElement::Init for `group`, from the kept entries.
    void InitGroup(const Below& group) const;

    // The build behind CalculateEvenlySpacedPoints; false when there is nothing to build.
    bool BuildPoints();
    void AddPath(std::unique_ptr<Path> path);
    // The road's up at each road point, as the mesh is built around it.
    void CreateNormals();
    static std::shared_ptr<engine::Mesh> CreateRoadMesh(const std::vector<engine::Vector3>& p,
                                                        float thickness);
    bool ControlPointsFinite() const;

    float turnCurvePercent = 0.2f;
    float thickness = 5.0f;
    std::vector<std::unique_ptr<Path>> paths;
    float length = 0.0f;
    std::vector<engine::Vector3> evenlySpacedPoints;
    std::vector<engine::Vector3> tangents;
    std::vector<engine::Vector3> normals;
    engine::Vector3 leftPoint;
    engine::Vector3 rightPoint;
    bool startPoint = true;
    bool endPoint = false;
    engine::Vector3 currentDirection;
    engine::Ref<engine::MeshRenderer> meshHolder;
    std::vector<engine::Ref<game::Element>> elements;
    bool initialized = false;
    std::vector<Below> below_;
    // The scene's tree version below_ was gathered under; 0 for none.
    uint64_t belowVersion_ = 0;
    // Whether the last refresh met only groups among the active elements.
    bool onlyGroupsBelow_ = false;

    std::shared_ptr<Build> last_ = std::make_shared<Build>();
    bool reusedPoints_ = false;
    float segmentLength = 0.0f;
    float percentBetweenIndices = 0.0f;
    int indexAtTime = 0;
};

}  // namespace RoadCreator
