// The kinds of the animal screens.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::animals {

void add_animal_kinds(engine::KindTable& t);

}  // namespace orb::animals
