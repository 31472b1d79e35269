#pragma once

namespace engine {

// A module the frame loop drives besides the scene's own hooks: physics steps with their
// contact dispatch, animators after them. Made by the engine
// (Engine::Create) or registered with it (Engine::AddSystem).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*step*/) {}
    virtual void LateFrame(float /*dt*/) {}
    // Whether LateFrame still runs while the game is paused (the interface, which must take
    // the clicks of a pause panel).
    virtual bool RunsWhilePaused() const { return false; }
};

}  // namespace engine
