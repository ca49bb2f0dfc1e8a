// Every text of the animal grid and of the button that opens it, in both languages. The grid
// is a page of the animals screen, whose condition texts its cards show, so its own texts
// follow that screen's rule: Spanish until English is chosen.
#pragma once

#include <array>

#include "state/language.hpp"

namespace orb::animals::grid_texts {

using state::Rule;
using state::Text;

// The page's title, in the bar at the view's top.
inline constexpr Text kTitle{"Animales", "Animals", Rule::EnglishWhenChosen};
// The animals screen's button into the grid.
inline constexpr Text kGotoGrid{"Cuadrícula", "All animals", Rule::EnglishWhenChosen};

// Every entry above, for checks over the whole table.
inline constexpr std::array kAll{kTitle, kGotoGrid};

}  // namespace orb::animals::grid_texts
