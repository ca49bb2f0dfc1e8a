// The kinds of the animal grid: its cells, their drawers, the scroller, and the animals
// screen's button that opens it.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::animals {

void add_animal_grid_kinds(engine::KindTable& t);

}  // namespace orb::animals
