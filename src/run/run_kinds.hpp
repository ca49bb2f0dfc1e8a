// Registration of the run's entity kinds, by area; the one table is put together in
// src/game/kinds.cpp.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::run {

void add_block_kinds(engine::KindTable& t);    // the spawner and the nine block kinds
void add_visitor_kinds(engine::KindTable& t);  // rockets, flowers, the alien, decor
void add_hud_kinds(engine::KindTable& t);      // score, counters, floating texts

}  // namespace orb::run
