/*
 * Gives the game one shared clip library and sets up the looping music source, which takes its
 * clip from that library.
 */
#include "content/Sounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/scene/Scene.h"

namespace content {

const engine::ClipLibrary& GameSounds() {
    // Built on the first call; later calls return this same object.
    static const engine::ClipLibrary library;
    return library;
}

void BuildMusic(engine::Scene& scene) {
    engine::SceneObject& music = scene.CreateObject("Music");
    auto& source = music.AddComponent<engine::AudioSource>();
    source.SetClip(GameSounds().Get("music"));
    source.SetLoop(true);
    // Under the effects, not over them.
    source.SetVolume(0.35f);
    source.playOnStart = true;
    scene.MarkPersistent(&music);
}

}  // namespace content
