#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/WrittenFile.h"
#include "game/GameEvents.h"

namespace engine {
class Engine;
}

namespace app {

// What the game tells of itself, for a launch's trace file and its screenshots. Every event
// becomes one JSON line with the frame it happened in, written (and so on disk) at once: a
// killed process leaves every line it wrote, and a credit's line goes out only after the store
// holds the new balance. Also keeps count of wins and losses and notes the first showing of
// each screen for --shots.
class GameTrace final : public game::GameEvents {
  public:
    explicit GameTrace(engine::Engine& engine) : engine_(engine) {}

    // Without a file the events are still counted and screens noted.
    bool Open(const std::string& path, std::string* error);

    void Contact(std::string_view tag) override;
    void Label(std::string_view text) override;
    void Credit(float amount, float balance) override;
    void Health(float value) override;
    void Ammo(float value) override;
    void Purchase(std::string_view key, float price, float balance) override;
    void Equip(std::string_view key, int index) override;
    void Screen(std::string_view name) override;
    void Ad(std::string_view kind, std::string_view action) override;
    void Anim(std::string_view name) override;
    void Shot(std::string_view by) override;
    void Hit(std::string_view by, std::string_view tag) override;
    void Death(std::string_view who, std::string_view cause) override;

    int wins() const { return wins_; }
    int losses() const { return losses_; }
    const std::string& screen() const { return screen_; }
    // The name of the earliest screen shown for the first time and not yet taken, or empty.
    std::string TakeFirstShowing();

  private:
    void Write(std::string_view event, std::string_view fields);

    engine::Engine& engine_;
    LineFile file_;
    std::string line_;
    std::string screen_ = "start";
    std::set<std::string> seen_;
    std::vector<std::string> firstShowings_;
    int wins_ = 0;
    int losses_ = 0;
};

// A JSON string literal of `text`, quotes included.
std::string JsonString(std::string_view text);

}  // namespace app
