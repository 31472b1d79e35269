#pragma once

#include "engine/fx/EmitterSettings.h"
#include "engine/fx/ParticleBuffer.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem;

// Makes particles at its object; the engine's ParticleSystem moves them (every frame, with
// or without a window). Without a ParticleSystem in the engine the emitter does nothing.
// Particles are born in the system's late frame pass, at where the emitter is then, and
// their random draws come from engine().random(), so a seed replays the same effects.
class ParticleEmitter final : public Component {
  public:
    EmitterSettings settings;

    // Starts an emission cycle over: the burst, then `rate` for `duration` seconds.
    void Play();
    // No more new particles; those alive live out their time.
    void Stop();
    // Removes every live particle at once.
    void Clear();
    // `count` more particles this frame, whether playing or not (capped at maxParticles).
    void Emit(int count);

    bool isEmitting() const { return emitting_; }
    // Emitting, or particles still alive: the effect is not over yet.
    bool IsAlive() const;
    int particleCount() const;
    // For drawing; null while the emitter is not active in an engine with a ParticleSystem.
    const ParticleBuffer* particles() const;

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    friend class ParticleSystem;

    ParticleSystem* system() const;

    int slot_ = -1;
    bool emitting_ = false;
    int pendingBurst_ = 0;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;
};

}  // namespace engine
