#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/EnvironmentPart.h"
#include "game/core/EnvironmentTheme.h"
#include "game/core/GameConstanst.h"
#include "game/core/LevelPart.h"

namespace engine {
class Transform;
}

namespace game {

// The root of a level: a chain of level parts travelled one after the other. Every frame the
// director lets it move the runner along the current part; past a part's end the next one takes
// over. Scenery is shown only around the current part.
class Level final : public engine::Component {
  public:
    int snakeLength = 0;
    float flySpeedMultiply = 2.0f;
    std::vector<engine::Ref<LevelPart>> levelParts;
    EnvironmentTheme theme = EnvironmentTheme::PurpleCity;
    int iPath = 0;
    // A new level starts a little way in; Init does not reset it.
    float travelDistance = GameConstanst::StartPosition;
    float totalPartTravelDistance = 0.0f;
    float speed = 5.0f;
    std::vector<engine::Ref<EnvironmentPart>> environmentParts;

    int SnakeLength() const { return snakeLength; }
    void SetSnakeLength(int value) { snakeLength = value; }
    // Past the last index the last part stays current; null only for a level without parts.
    LevelPart* CurrentPart() const;
    float Width() const { return LevelPart::kWidth; }
    float TravelDistance() const { return travelDistance; }
    // The fraction of the current part travelled; 0 on a part without length.
    float TravelTime() const;
    float Length() const { return length; }
    float GlobalTravelDistance() const { return totalPartTravelDistance + travelDistance; }

    void Init();
    // Moves the level below `parent`, keeping its place in the world, as Transform::SetParent
    // does. What the level keeps of its own tree still holds after the move, which leaves that
    // tree as it was.
    bool MoveBelow(engine::Transform* parent);
    // Travels on and places `runner` on the road; with a null runner it travels without
    // moving anybody.
    void DoFrame(engine::Transform* runner);
    // Links the parts and lays each at the end of the one before, turned to where it leaves.
    void ValidateLevelPart();
    void RefreshEnvironment();
    // Any theme but Water. Does not refresh the scenery by itself.
    void RandomTheme();
    // Never below the start of the current part.
    void ThrowBack(float distance);
    void updateSpeedValue(float newSpeedValue);

    // The level tool's "Manual Init" command.
    void ManualInit() { ValidateLevelPart(); }
    // What a level editor runs when the level is changed: lays the parts out, but only while
    // no run is going on.
    void OnValidate(bool gameRunning);

  private:
    void CollectParts();
    void StartFogChange();
    // A level start lists its parts and scenery several times over; one walk serves all the
    // lists while the scene's tree stays as it was. Inactive ones are kept too and filtered
    // where a list leaves them out.
    void GatherBelow();
    // Whether every scenery object below `part` is switched on already.
    bool SceneryShownBelow(const LevelPart& part);

    float length = 0.0f;
    std::vector<LevelPart*> partsBelow_;
    std::vector<EnvironmentPart*> sceneryBelow_;
    // The scene's tree version the lists were gathered under; 0 for none.
    uint64_t belowVersion_ = 0;
};

}  // namespace game
