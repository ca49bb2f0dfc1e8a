// What the block kinds share: their approach speed, vanishing while the animal blinks, the
// bounce off the spawner's core, homing in on the animal under the magnet power, and leaving
// the scene.
#pragma once

#include <span>
#include <string_view>

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje;

// Path speed of an approach block made now: -10 at 0 points, 10 slower per 100 points, never
// faster than -20 (negative: the path is run backwards).
double approach_speed(const Ctx& c);

// The player's animal, or nullptr when there is none.
Personaje* animal(Ctx& c);

// A new block vanishes at once while the animal blinks.
bool vanish_if_animal_damaged(Ctx& c, engine::Entity& block);

// Magnet: off the path for good, straight at the animal at 10 units per frame. False (and
// nothing done) when the animal is gone.
bool home_in(Ctx& c, engine::Entity& block);

// The kinds the bouncing blocks collide with.
std::span<const std::string_view> bounce_targets();

// Touching the core: off the path, away to the lower right at -vcamino on both axes.
void bounce(engine::Entity& block, double vcamino);

// True once any part of the block is within the scene; blocks start off-screen on their
// paths, so only a block that came in can leave.
bool within_scene(Ctx& c, const engine::Entity& block);

}  // namespace orb::run
