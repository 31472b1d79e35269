/*
 * Makes the clip library once, on a worker thread when one can be started, and shares it through a
 * future. Whoever asks first for the library starts the work if nobody has, then blocks until it
 * is done; the music object takes its clip from the same library.
 */
#include "content/Sounds.h"

#include <future>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/scene/Scene.h"

namespace content {

namespace {

using Library = std::shared_ptr<const engine::ClipLibrary>;

std::once_flag started;
std::shared_future<Library> pending;

Library Make() {
    return std::make_shared<const engine::ClipLibrary>();
}

}  // namespace

void StartMakingSounds() {
    std::call_once(started, [] {
        try {
            pending = std::async(std::launch::async, Make).share();
        } catch (const std::system_error&) {
            // No thread to be had: the sounds are made where they are first wanted.
            pending = std::async(std::launch::deferred, Make).share();
        }
    });
}

const engine::ClipLibrary& GameSounds() {
    StartMakingSounds();
    // The static holds its own share of the library, so the returned reference stays valid between
    // calls and later calls skip the wait.
    static const Library library = pending.get();
    return *library;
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
