#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Engine.h"

namespace engine {

class Animator;
class ClipPlayer;

// Advances every active, enabled Animator and ClipPlayer once per frame, after the physics
// steps. Components join on OnActivate and leave on OnDeactivate (which the scene also calls
// the moment they are destroyed), so the lists never hold one that is gone; they are walked
// in the order the components joined. One made or activated during the walk (by an event
// handler) is advanced in the same frame; one that leaves is skipped from then on; none is
// advanced twice in a frame, even if it leaves and joins again during the walk.
class AnimatorSystem final : public EngineSystem {
  public:
    // Joins the engine's late systems and provides itself as a service, taking in the
    // animators and clip players already active. Leaves both when destroyed, which must happen
    // before the engine goes.
    explicit AnimatorSystem(Engine& engine);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void LateFrame(float dt) override;

    size_t animatorCount() const { return liveAnimators_; }
    size_t clipPlayerCount() const { return livePlayers_; }

  private:
    friend class Animator;
    friend class ClipPlayer;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ClipPlayer& player);
    void Remove(ClipPlayer& player);
    template <class T>
    void Add(std::vector<T*>& list, size_t& live, T& item);
    template <class T>
    void Remove(std::vector<T*>& list, size_t& live, T& item);
    template <class T>
    void Compact(std::vector<T*>& list);
    template <class T>
    void Release(std::vector<T*>& list);

    Engine& engine_;
    // Leaving only blanks a slot; the blanks are squeezed out after the walk, so removal
    // during it moves nothing and order is kept.
    std::vector<Animator*> animators_;
    std::vector<ClipPlayer*> players_;
    size_t liveAnimators_ = 0;
    size_t livePlayers_ = 0;
    uint32_t frame_ = 0;
};

}  // namespace engine
