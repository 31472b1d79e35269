/*
 * Carries the player's place between village and interior across scene loads. Start-up makes this
 * object persistent, asks for the village and subscribes to later loads. Each load then places the
 * player from what the last village door stored, and updates lastLevel, which the doors read to
 * tell where they are.
 */
#include "game/village/GameManager_Christmas.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Tags.h"

namespace RurevurazEdozodaved {

void GameManager_Christmas::OnStart() {
    scene().MarkPersistent(&gameObject());
    engine::SceneManager& scenes = engine().scenes();
    scenes.Load(kVillage);
    // The load asked for above happens at the end of this frame, so the handler hears it.
    subscription_ = scenes.OnSceneLoaded([this](int index) { OnSceneWasLoaded(index); });
}

void GameManager_Christmas::OnDestroyed() {
    // The handler captures this object, so it must be gone before the object is; 0 means OnStart
    // never subscribed.
    if (subscription_ != 0)
        engine().scenes().Unsubscribe(subscription_);
    subscription_ = 0;
}

engine::SceneObject* GameManager_Christmas::FindPlayer() const {
    return scene().FindWithTag(game::tags::Player);
}

engine::SceneObject* GameManager_Christmas::SpawnOf(ChristmasHouseTypesEnum house) const {
    switch (house) {
        case ChristmasHouseTypesEnum::HouseA:
            return HouseASpawn.get();
        case ChristmasHouseTypesEnum::HouseB:
            return HouseBSpawn.get();
        case ChristmasHouseTypesEnum::HouseC:
            return HouseCSpawn.get();
        case ChristmasHouseTypesEnum::HouseD:
            return HouseDSpawn.get();
        case ChristmasHouseTypesEnum::HouseE:
            return HouseESpawn.get();
        case ChristmasHouseTypesEnum::HouseF:
            return HouseFSpawn.get();
    }
    // Reached only by a value cast from outside the enum, such as 6.
    return nullptr;
}

void GameManager_Christmas::SetMusicVolume(float volume) {
    if (auto* music = GetComponent<engine::AudioSource>())
        music->SetVolume(volume);
}

void GameManager_Christmas::OnSceneWasLoaded(int scene, int /*mode*/) {
    engine::SceneObject* player = FindPlayer();
    if (scene == kVillage) {
        // Must run before lastLevel is set below. A y of 90 becomes a quarter turn about the
        // vertical axis; later arrivals hold a door's real rotation, which this conversion would
        // spoil.
        if (lastLevel == 0)
            PlayerRotation = engine::Quaternion::Euler(0.f, PlayerRotation.y, 0.f);
        if (player != nullptr)
            player->transform().SetPositionAndRotation(LastDoor, PlayerRotation);
        lastLevel = kVillage;
        SetMusicVolume(kVillageMusicVolume);
    } else if (scene == kInterior) {
        lastLevel = kInterior;
        SetMusicVolume(kInteriorMusicVolume);
        // Leaving by the door of HouseC puts the player at HouseCSpawn. Only the position changes;
        // the rotation stays as the scene has it.
        const engine::SceneObject* spawn = SpawnOf(HouseTypeTarget);
        if (player != nullptr && spawn != nullptr)
            player->transform().SetPosition(spawn->transform().position());
    }
}

}  // namespace RurevurazEdozodaved
