#pragma once

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/fx/ParticleBuffer.h"
#include "engine/scene/Ref.h"

namespace engine {

class ParticleEmitter;
class Random;

// Simulates every active emitter's particles in one pass over plain arrays, after the
// frame's physics (LateFrame). Provided as a service (engine().Find<ParticleSystem>()) and
// registered as a system; it must outlive the engine's scene, whose teardown still
// unregisters emitters. Buffers of emitters that went away are kept for the next ones, so
// once the game has shown each kind of effect, nothing here allocates again. An emitter with
// nothing alive and nothing to make (a gun's flash between shots) sleeps: the pass does not
// look at it until Play or Emit gives it work.
class ParticleSystem final : public EngineSystem {
  public:
    explicit ParticleSystem(int reservedEmitters = 64);
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void LateFrame(float dt) override;

    // Whether anything draws the particles (true unless told). A run with nothing to draw them
    // says false once, before its first frame: each particle then keeps only its clock, so
    // counts, ages, lifetimes, deaths and every draw from the shared Random come out as drawn,
    // while positions, velocities and toWorld are left as they stand and no longer move.
    void SetDrawn(bool drawn) { drawn_ = drawn; }
    bool drawn() const { return drawn_; }

    // One buffer per slot; slots without an emitter have a count of 0.
    const std::vector<ParticleBuffer>& buffers() const { return buffers_; }
    int emitterCount() const { return emitters_; }
    int particleCount() const;

  private:
    friend class ParticleEmitter;

    int Register(ParticleEmitter& emitter);
    void Unregister(int slot);
    // Frees a registered slot; it is no longer in awakeSlots_.
    void Release(size_t slot);
    void Wake(int slot);
    ParticleBuffer& buffer(int slot) { return buffers_[static_cast<size_t>(slot)]; }
    const ParticleBuffer& buffer(int slot) const { return buffers_[static_cast<size_t>(slot)]; }
    void Update(ParticleEmitter& emitter, ParticleBuffer& buffer, float dt);
    void Spawn(ParticleEmitter& emitter, ParticleBuffer& buffer, int count);
    // Update and Spawn for particles nobody draws: the clocks alone.
    void Tick(ParticleEmitter& emitter, ParticleBuffer& buffer, float dt);
    void SpawnClocks(ParticleEmitter& emitter, ParticleBuffer& buffer, int count);
    // Runs the emitter's cycle on by dt and makes room in the buffer: how many particles are
    // born now, bursts included, within the emitter's cap.
    static int Births(ParticleEmitter& emitter, ParticleBuffer& buffer, float dt);

    std::vector<ParticleBuffer> buffers_;
    std::vector<Ref<ParticleEmitter>> owners_;
    // Per slot: 0 once its emitter had nothing alive, no burst waiting and no cycle running at
    // the end of a pass; set again on registering, Play and Emit, the only ways to new work.
    std::vector<uint8_t> awake_;
    // The slots with awake_ set, in slot order: the order emitters draw their random numbers
    // in. The pass walks these instead of every slot.
    std::vector<int> awakeSlots_;
    std::vector<ParticleEmitter*> finished_;
    int emitters_ = 0;
    bool drawn_ = true;
};

}  // namespace engine
