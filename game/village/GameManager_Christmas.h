#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/village/ChristmasHouseTypesEnum.h"

namespace RurevurazEdozodaved {

// The one object that lives through every load of the village launch. It opens the village,
// remembers which door the player went through and puts the player back in front of it.
class GameManager_Christmas : public engine::Component {
  public:
    static constexpr int kVillage = 1;
    static constexpr int kInterior = 2;
    static constexpr float kVillageMusicVolume = 0.5f;
    static constexpr float kInteriorMusicVolume = 0.3f;

    // Where the player stands when the village loads; the scene's value is the first arrival.
    engine::Vector3 LastDoor;
    // On the first arrival only its y is read, as degrees about the vertical axis, the way the
    // scene writes it; from then on a door's rotation.
    engine::Quaternion PlayerRotation;
    // The interior's spawn points, one per house in the order of the houses. The interior
    // hands them over as it is built, so they name nothing outside it.
    engine::Ref<engine::SceneObject> HouseASpawn;
    engine::Ref<engine::SceneObject> HouseBSpawn;
    engine::Ref<engine::SceneObject> HouseCSpawn;
    engine::Ref<engine::SceneObject> HouseDSpawn;
    engine::Ref<engine::SceneObject> HouseESpawn;
    engine::Ref<engine::SceneObject> HouseFSpawn;
    ChristmasHouseTypesEnum HouseTypeTarget = ChristmasHouseTypesEnum::HouseA;
    // 0 until the village has loaded, then 1 in the village and 2 in the interior.
    int lastLevel = 0;
    // The scene's tune; the music source on this object plays it.
    std::shared_ptr<const engine::AudioClip> MainMusic;

    void OnStart() override;
    void OnDestroyed() override;

    // `mode` is how the scene was loaded; every load of this game replaces the scene whole.
    void OnSceneWasLoaded(int scene, int mode = 0);
    // The object tagged "Player" in the scene now, or null.
    engine::SceneObject* FindPlayer() const;
    // The spawn point of a house; null outside the six or when the interior is not loaded.
    engine::SceneObject* SpawnOf(ChristmasHouseTypesEnum house) const;

  private:
    void SetMusicVolume(float volume);

    int subscription_ = 0;
};

}  // namespace RurevurazEdozodaved
