// Registration of the run's entity kinds. Each folder of the run registers its own group
// beside its kinds; the one table of the game is put together in src/game/kinds.cpp.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::run {

void add_run_kinds(engine::KindTable& t);      // all of the groups below, and the planet

void add_player_kinds(engine::KindTable& t);   // player/: the animal, its ground, the sensor
void add_block_kinds(engine::KindTable& t);    // blocks/: the spawner and the nine block kinds
void add_visitor_kinds(engine::KindTable& t);  // visitors/: rockets, flowers, the alien, decor
void add_hud_kinds(engine::KindTable& t);      // hud/: score, counters, bar, floating texts
void add_end_kinds(engine::KindTable& t);      // end/: remains, cash-in, game-over texts

}  // namespace orb::run
