/*
 * Holds one emitter's playback state and asks for particles without making them. Play and Emit add
 * to pendingBurst_ and wake the slot; the system's next pass turns the request into particles.
 * slot_ is the key to the buffer and is -1 while inactive, so both do nothing before OnActivate
 * has registered the emitter.
 */
#include "engine/fx/ParticleEmitter.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

ParticleSystem* ParticleEmitter::system() const {
    Engine* e = scene().engine();
    return e != nullptr ? e->Find<ParticleSystem>() : nullptr;
}

void ParticleEmitter::Play() {
    if (slot_ < 0)
        return;
    if (ParticleSystem* s = system())
        s->Wake(slot_);
    emitting_ = true;
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    // Added rather than assigned, so particles already requested through Emit are not lost.
    pendingBurst_ += std::max(0, settings.burst);
}

void ParticleEmitter::Stop() {
    emitting_ = false;
    // Drops particles waiting from Emit as well, not just those from Play.
    pendingBurst_ = 0;
}

void ParticleEmitter::Clear() {
    if (ParticleSystem* s = system(); s != nullptr && slot_ >= 0)
        s->buffer(slot_).count = 0;
}

void ParticleEmitter::Emit(int count) {
    if (slot_ < 0)
        return;
    if (ParticleSystem* s = system())
        s->Wake(slot_);
    pendingBurst_ += std::max(0, count);
}

bool ParticleEmitter::IsAlive() const {
    return emitting_ || pendingBurst_ > 0 || particleCount() > 0;
}

int ParticleEmitter::particleCount() const {
    const ParticleBuffer* b = particles();
    return b != nullptr ? b->count : 0;
}

const ParticleBuffer* ParticleEmitter::particles() const {
    const ParticleSystem* s = slot_ >= 0 ? system() : nullptr;
    return s != nullptr ? &s->buffer(slot_) : nullptr;
}

void ParticleEmitter::OnActivate() {
    ParticleSystem* s = system();
    if (s == nullptr)
        return;
    slot_ = s->Register(*this);
    if (settings.playOnActivate)
        Play();
}

void ParticleEmitter::OnDeactivate() {
    if (slot_ >= 0) {
        if (ParticleSystem* s = system())
            s->Unregister(slot_);
    }
    slot_ = -1;
    Stop();
}

}  // namespace engine
