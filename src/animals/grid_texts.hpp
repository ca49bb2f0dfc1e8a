// Every text of the animal grid and of the button that opens it, in both languages. They
// follow the menus' rule: Spanish only once Spanish is chosen, English otherwise.
#pragma once

#include <array>

#include "state/language.hpp"

namespace orb::animals::grid_texts {

using state::Rule;
using state::Text;

// The words under the counts of the locked cells.
inline constexpr Text kGames{"Partidas", "Games", Rule::SpanishWhenChosen};
inline constexpr Text kPoints{"Puntos", "Points", Rule::SpanishWhenChosen};
// The cells whose way to unlock is kept a secret.
inline constexpr Text kSecret{"???", "???", Rule::SpanishWhenChosen};
// The page's title, at its top.
inline constexpr Text kTitle{"Animales", "Animals", Rule::SpanishWhenChosen};
// The animals screen's button into the grid.
inline constexpr Text kGotoGrid{"Cuadrícula", "All animals", Rule::SpanishWhenChosen};

// Every entry above, for checks over the whole table.
inline constexpr std::array kAll{kGames, kPoints, kSecret, kTitle, kGotoGrid};

}  // namespace orb::animals::grid_texts
