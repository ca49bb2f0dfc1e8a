// Outlined drawing: an entity drawn over four copies of its own silhouette shifted along the
// diagonals. White for ordinary and two-colour blocks, the alien and the cash-in pixels; the
// planet's colour for the animals.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::run {

inline constexpr render::Color kWhite = render::Color::hex(0xFFFFFF);

// The animals' outline by the planet's colour index (0 to 3); -1 (no planet) gives the
// black planet's grey. The run's animal and the tutorial's share it.
render::Color animal_outline(int planet_colour);

// Draws the outline only while the entity is fully opaque, then the entity itself. The shift
// is one art pixel of the sprite, so the outline is as chunky as the art it surrounds.
// `turned`: the silhouettes take the entity's angle (blocks) or stay upright (animals).
void draw_outlined(engine::Painter& p, const engine::Entity& e, render::Color colour, bool turned);
// The same for an arbitrary sprite and frame at a point (a rocket's passenger, the tutorial).
void draw_outlined(engine::Painter& p, const assets::Sprite* s, double frame, double x, double y,
                   double xscale, double yscale, double angle, double alpha, render::Color colour,
                   bool turned);

}  // namespace orb::run
