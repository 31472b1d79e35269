#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/InputFrame.h"
#include "engine/input/InputSource.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/AdOverlay.h"
#include "game/combat/GunHolder.h"

namespace engine {
class Button;
class Engine;
class SceneObject;
}  // namespace engine

namespace content {
class InterfaceDirectory;
}

namespace game {
class TrapObject;
}

namespace app {

// The frame of a transform as InversePoints undoes it, taken in double precision, so a point
// can be ruled out cheaply: whatever the rounding, InversePoints puts a point ruled out here
// outside the box asked about. Nothing is ruled out of a frame it cannot bound this way (a
// scale near zero or huge, a turn far from unit length).
class FrameBound {
  public:
    // False when nothing can be ruled out. `farthest` bounds every coordinate of the points
    // Ball will be asked to contain.
    bool Take(const engine::Transform& frame, float farthest);
    bool ok() const { return ok_; }
    // Whether InversePoints(frame)(p) certainly has z < zlo, z > zhi or |x| >= xmax.
    bool Outside(engine::Vector3 p, float zlo, float zhi, float xmax) const;
    // A ball holding every point with a y in [ylo, yhi] and coordinates within `farthest`
    // that Outside does not rule out for this box; false (and no ball) when the frame lies too
    // far over for the y range to bound its height.
    bool Ball(float zlo, float zhi, float xmax, float ylo, float yhi, double (&centre)[3],
              double& radius) const;

  private:
    // One step's scale then turn as a matrix, its inverse, and its largest and smallest scale.
    struct Linear {
        double l[3][3];
        double li[3][3];
        double most;
        double least;
    };
    // False for a turn far from unit length or a scale near zero or huge.
    static bool Linearize(engine::Quaternion q, engine::Vector3 scale, Linear& out);

    bool ok_ = false;
    // The frame's own step as last worked out, with the turn and scale it was worked out from.
    struct {
        bool taken = false;
        bool ok = false;
        engine::Quaternion turn;
        engine::Vector3 scale;
        Linear linear;
    } own_;
    // world = m_ * local + w_; ax_ and az_ are the rows of its inverse that give local x and z.
    double m_[3][3] = {};
    double w_[3] = {};
    // The largest stretch of m_, the `farthest` Take was given, and the rounding allowance of
    // InversePoints as margin0_ + margin1_ * (largest coordinate of the point).
    double stretch_ = 1.;
    double farthest_ = 0.;
    float margin0_ = 0.f;
    float margin1_ = 0.f;
    engine::Vector3 wf_, ax_, az_;
};

// Asked about for every item near the runner each frame, so kept inline.
inline bool FrameBound::Outside(engine::Vector3 p, float zlo, float zhi, float xmax) const {
    if (!ok_)
        return false;
    const engine::Vector3 d = p - wf_;
    const float m =
        margin0_ + margin1_ * std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    const float z = engine::Dot(az_, d);
    if (z < zlo - m || z > zhi + m)
        return true;
    return std::fabs(engine::Dot(ax_, d)) >= xmax + m;
}

// Plays the whole game with the pointer as a decent player would: presses play on the start
// screen, drags the runner toward the lane that collects the most (cash, good doors,
// pick-ups) and clear of bad doors, pedestrians and trash, lines its gun up with a live trap
// enemy in range ahead and holds fire at it while ammunition lasts (dodging its pile once
// near), taps the timing bar when the marker is nearest `tapAt`, closes ads when their close
// button shows, takes a video's reward, and presses next after a win or retry after a loss. It
// reads the scene only to decide where to put the finger; everything it does goes through the input
// and the interface, so a recording of it replays without it.
class AutoplayBot final : public engine::InputSource {
  public:
    explicit AutoplayBot(engine::Engine& engine, float tapAt = 0.f);
    void Sample(engine::InputFrame& frame) override;

    // The sideways offset, in the runner's frame, the bot steers for now.
    float target() const { return target_; }

  private:
    float PickLane(float current);
    void Steer(engine::InputFrame& frame);
    // Presses and lets go of `button` through the pointer, one step per frame; true while a
    // click is under way.
    bool Click(engine::Button* button);
    bool ClickUnderWay();
    void TapBar(float marker);
    // Whether a live trap enemy stands on the road within range, as PickLane last found them.
    bool TargetAhead() const;
    // Where each live trap enemy that may stand within range ahead stands in the runner's
    // frame (the others are left out), by toRunner_.
    const std::vector<engine::Vector3>& LiveEnemies();
    engine::AdOverlay* Overlay();
    // Brings items_ up to the scene's tree: gathered again when the tree changed, each one's
    // world position kept up to date by the change stamps of it and its ancestors.
    void Gather();
    void Refresh();
    void Rebuild();
    void Place(size_t i);
    // Whether `t`'s ancestors have changed since counter value c.
    static bool AboveChangedSince(const engine::Transform& t, uint64_t c);
    // Reads a trap enemy's world position afresh.
    struct Seen;
    void Look(Seen& s, const engine::SceneObject& enemy);

    engine::Engine& engine_;
    float tapAt_;
    engine::ButtonId fire_;
    bool held_ = false;
    engine::Vector2 pointer_{360.f, 420.f};
    bool steering_ = false;
    float target_ = 0.f;
    // A click in progress: 0 none, 1 finger up over the button, 2 down, 3 up again.
    int clickStep_ = 0;
    engine::Vector2 clickAt_;
    int cooldown_ = 0;
    float lastMarker_ = 0.f;
    bool haveMarker_ = false;
    bool tapped_ = false;
    // The screen last seen, as the UiManager numbers them.
    int shownScreen_ = -1;
    // Every item the bot weighs, inactive ones too, kind by kind in the order they are weighed
    // and in hierarchy order within a kind, as of the scene's tree at treeVersion_. An item's
    // world position is the one position() gave when no stamp on it or its ancestors was newer
    // than placedAt_; so it is what position() would give now while none is.
    struct Item {
        engine::SceneObject* object;
        engine::HandleId id;
        // Its parent when the list was made.
        const engine::Transform* parent;
        engine::HandleId parentId;
        engine::Vector3 world;
        uint8_t kind;
        bool near;
    };
    std::vector<Item> items_;
    // Their transforms, in the same order.
    std::vector<const engine::Transform*> own_;
    // How many there are of each kind, in weighing order.
    std::array<size_t, 7> kindCount_ = {};
    // The items' ancestors, each once, deepest first, and the same sorted by address.
    std::vector<const engine::Transform*> above_;
    std::vector<const engine::Transform*> aboveSorted_;
    // Holds every item listed since the bot began, so with their ancestors: when it has not
    // moved since placedAt_, no item needs placing again.
    engine::Transform::Watch watch_;
    // No stamp in above_ is newer than this, as of the last Refresh.
    uint64_t aboveQuietFrom_ = 0;
    uint64_t placedAt_ = 0;
    // Set when the tree changed since the last Refresh.
    bool treeChanged_ = false;
    // The extent of the items' world positions (finite ones only): their y range and the
    // largest coordinate.
    float ylo_ = 0.f, yhi_ = 0.f, farthest_ = 0.f;
    // The items that lie within nearRadius_ of nearCentre_, in weighing order; every item that
    // may count lies there while the ball of the runner's view stays inside. Made again when
    // the view leaves it or an item outside moves in (nearDirty_).
    std::vector<uint32_t> near_;
    double nearCentre_[3] = {};
    double nearRadius_ = -1.;
    bool nearDirty_ = true;
    FrameBound view_;
    // The runner's frame as of this frame's PickLane, undone.
    engine::Transform::InversePoints toRunner_;
    // Scratch for gathering, one list per kind.
    std::array<std::vector<engine::SceneObject*>, 7> tagged_;
    // A trap enemy's world position as last read, by its place in TrapObject::All(): good
    // while it is the same object (its transform, handle and scene load), neither its local
    // position nor its parent changed since `at`, and no ancestor did (for one under an item's
    // ancestor: none in above_ did, above_ being the one it was found in). Its turn toward the
    // runner every frame does not move it, and nor does a shot or a spark made or freed
    // elsewhere in the tree.
    struct Seen {
        const engine::Transform* transform = nullptr;
        engine::HandleId id;
        uint32_t number = 0;
        uint64_t at = 0;
        uint64_t rebuilt = 0;
        bool underItems = false;
        engine::Vector3 world;
    };
    std::vector<Seen> seen_;
    // Holds the ancestors of every enemy read that is not under an item's ancestor: while it
    // has not moved since a Seen's `at`, neither has any ancestor of that enemy, which spares
    // a walk up its scattered parents every frame.
    engine::Transform::Watch enemiesAbove_;
    // The ad overlay outlives scene loads, so it is looked for only until found: asking every
    // object of a changed tree for it each frame cost more than the bot's whole weighing.
    engine::Ref<engine::AdOverlay> overlay_;
    // The interface's directory of buttons, on the UiManager's object; looked for again when
    // the manager is another one (a new scene) or it is gone.
    engine::Ref<content::InterfaceDirectory> keys_;
    // The runner's gun, looked for while there is none.
    engine::Ref<game::GunHolder> gun_;
    // LiveEnemies' answer as of the last PickLane (empty without a runner), read again by
    // TargetAhead in the same frame; its storage kept from frame to frame.
    std::vector<engine::Vector3> enemies_;
    uint64_t treeVersion_ = UINT64_MAX;
    // How many times items_ and above_ were made.
    uint64_t rebuilds_ = 0;
};

}  // namespace app
