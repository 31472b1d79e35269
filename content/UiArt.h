#pragma once

#include <memory>

namespace engine {
class Texture;
}

namespace content {

// Sprites drawn by code for the interface, made once per launch. White where they are meant
// to be tinted by the widget's colour.
struct UiArt {
    // A capsule with round ends, for buttons and bars (4:1).
    std::shared_ptr<const engine::Texture> pill;
    // A filled disc with a soft rim, for round buttons and the coin.
    std::shared_ptr<const engine::Texture> disc;
    // A rounded panel (1:1).
    std::shared_ptr<const engine::Texture> panel;
    // The timing bar: red at the ends, yellow between, green in the middle, laid out to the
    // bands the final fight tests.
    std::shared_ptr<const engine::Texture> powerBar;
    // The win screen's badges: a gold shield with a lightning bolt, and a silver medal with a
    // check mark.
    std::shared_ptr<const engine::Texture> hacker;
    std::shared_ptr<const engine::Texture> pro;
};

const UiArt& SharedUiArt();

}  // namespace content
