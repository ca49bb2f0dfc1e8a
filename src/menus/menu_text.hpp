// What the menus' labels share: where a button's top is, and drawing a label centred across
// the view just below the top of a button.
#pragma once

#include <string_view>

#include "platform/engine/engine.hpp"

namespace orb {
struct Ctx;
}

namespace orb::menus {

// Labels start this far below the top of their button, on the button's face.
inline constexpr double kLabelBelowTop = 15;

// The top edge of an entity's box (its y when it has none).
double top_of(const engine::Entity& e);
// The horizontal middle of an entity's box (its x when it has none).
double middle_x_of(const engine::Entity& e);

// Draws `text` in `font`, white, centred across the view, `below` units under the top of
// every live entity of `kind` (nothing when there is none).
void label_each(const Ctx& c, engine::Painter& p, std::string_view kind, std::string_view text,
                std::string_view font = "fuente_3", double below = kLabelBelowTop);

}  // namespace orb::menus
