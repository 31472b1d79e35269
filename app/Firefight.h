#pragma once

namespace engine {
class Engine;
}

namespace app {

// What of a firefight the main camera shows at this moment, read off the run scene.
struct FirefightView {
    // Enemies on screen, standing (the one just struck down among them), each drawn at least
    // kClearHeight pixels tall.
    int enemies = 0;
    // Enemy shots and the runner's bullets in flight on screen.
    int enemyShots = 0;
    int bullets = 0;
    // Muzzle flashes and hit sparks alight on screen.
    int flashes = 0;
    int impacts = 0;

    // A figure this tall on a 1280-pixel-high screen shows its clothes, gun and gauge: one
    // within its own firing range of the runner.
    static constexpr float kClearHeight = 100.f;

    // How many of the five kinds are in the picture: 5 is a whole firefight.
    int kinds() const;
};

FirefightView LookAtFirefight(engine::Engine& engine);

// Follows play frame by frame and picks the moment to picture a firefight: of the frames with
// an enemy in view, the earliest with the most kinds, taken at once when all five are there.
// The look starts the first time an enemy is in view while a shot flies, and it is given up,
// keeping the best so far, after kFightFrames frames with an enemy in view: a first thug that
// falls to one bullet leaves no time for every kind at once, so the next ones get their chance.
class FirefightWatch {
  public:
    static constexpr int kFightFrames = 600;

    enum class Verdict {
        // Nothing to take.
        Wait,
        // This frame beats every earlier one of the firefight: take its picture.
        Better,
        // All five kinds at once: take this picture, and that is the one.
        Done,
    };
    Verdict Look(const FirefightView& view);
    bool done() const { return done_; }

  private:
    // Frames with an enemy in view since the look started; none before.
    int frames_ = 0;
    int best_ = 0;
    bool done_ = false;
};

}  // namespace app
