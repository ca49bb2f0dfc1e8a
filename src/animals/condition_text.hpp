// How an animal is unlocked, in words: the condition text the animals screen shows under its
// button, which the animal grid's locked cells show as well, so the two never disagree.
#pragma once

#include <string>

#include "animals/catalogue.hpp"
#include "state/game_state.hpp"

namespace orb::animals {

// The animal's condition text in the animals screen's language; a locked animal counted by
// games played shows the live count, an unlocked one the full count.
std::string condition_text(const state::GameState& s, const Animal& a, bool unlocked);

}  // namespace orb::animals
