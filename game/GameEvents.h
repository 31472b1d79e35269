#pragma once

#include <string_view>

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace game {

// Where the game tells what happened, for traces and bots. The application provides one with
// engine.Provide<game::GameEvents>(&sink); without one every call goes nowhere. Calls come on the
// main loop, in the order things happen.
class GameEvents {
  public:
    virtual ~GameEvents() = default;

    // A tag the runner's contact acted on.
    virtual void Contact(std::string_view /*tag*/) {}
    // The text a floating label shows.
    virtual void Label(std::string_view /*text*/) {}
    // Coins added, and the balance the store holds now: only called once the store has it.
    virtual void Credit(float /*amount*/, float /*balance*/) {}
    virtual void Health(float /*value*/) {}
    virtual void Ammo(float /*value*/) {}
    // A shop purchase: the stored key it bought ("Health", "Ammo", "Cloth3", "Hat2"), the price
    // paid and the balance the store holds now.
    virtual void Purchase(std::string_view /*key*/, float /*price*/, float /*balance*/) {}
    // An equip: "CurrentCloth" or "CurrentHat" and the index now stored under it.
    virtual void Equip(std::string_view /*key*/, int /*index*/) {}
    // "start", "run", "finale", "won", "lost", and "shop" while the shop's camera is on.
    virtual void Screen(std::string_view /*name*/) {}
    // kind "banner", "interstitial" or "rewarded"; action "requested", "shown", "completed" or
    // "skipped".
    virtual void Ad(std::string_view /*kind*/, std::string_view /*action*/) {}
    // An animation event the game received.
    virtual void Anim(std::string_view /*name*/) {}
    // A shot left a gun: `by` "runner" or "enemy".
    virtual void Shot(std::string_view /*by*/) {}
    // A shot struck something: who fired it, and the tag of the object it struck.
    virtual void Hit(std::string_view /*by*/, std::string_view /*tag*/) {}
    // `who` "enemy" or "runner"; `cause` "bullets", "attack", "blast", "fnaf" or "health".
    virtual void Death(std::string_view /*who*/, std::string_view /*cause*/) {}
};

// The names the combat events use.
namespace combat {
inline constexpr std::string_view Runner = "runner";
inline constexpr std::string_view Enemy = "enemy";
inline constexpr std::string_view ByBullets = "bullets";
inline constexpr std::string_view ByAttack = "attack";
inline constexpr std::string_view ByBlast = "blast";
inline constexpr std::string_view ByFnaf = "fnaf";
inline constexpr std::string_view ByHealth = "health";
}  // namespace combat

// The sink the engine provides, or one that drops everything.
GameEvents& Events(const engine::Engine* engine);
GameEvents& Events(const engine::Component& component);

}  // namespace game
