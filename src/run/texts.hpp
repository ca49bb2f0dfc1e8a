// Every text of the run's HUD and of the end of a run, in both languages, with the rule each
// follows: most speak English until a language is chosen, the best-score and tap-to-restart
// lines Spanish.
#pragma once

#include <array>

#include "state/language.hpp"

namespace orb::run::texts {

using state::Rule;
using state::Text;

// HUD: the level label is the first text followed by the level; the score at the planet
// greets while it is 0, the second while the animal stands, the third once it is gone.
inline constexpr Text kLevel{"Nivel: ", "Level: ", Rule::SpanishWhenChosen};
inline constexpr Text kHello{"¡Hola!", "Hi!", Rule::SpanishWhenChosen};
inline constexpr Text kBye{"Adiós", "Bye", Rule::SpanishWhenChosen};

// End of run: the best-score line is the first text followed by the best score; the tap
// line keeps its blanks and its line break.
inline constexpr Text kBestScore{"Puntaje máximo= ", "Max Score= ", Rule::EnglishWhenChosen};
inline constexpr Text kTapToRestart{" Toca la pantalla \npara reiniciar", " Tap the screen \nto restart",
                                    Rule::EnglishWhenChosen};
// The game-over notices: a run that beat the best score, and the animals it unlocked.
inline constexpr Text kNewBest{"¡Nuevo récord!", "New best!", Rule::SpanishWhenChosen};
inline constexpr Text kNewAnimal{"¡Nuevo animal!", "New animal!", Rule::SpanishWhenChosen};
inline constexpr Text kNewAnimals{"¡Nuevos animales!", "New animals!", Rule::SpanishWhenChosen};
inline constexpr Text kToMenu{"Menú", "Main Menu", Rule::SpanishWhenChosen};
inline constexpr Text kToAnimals{"Animales", "Animals", Rule::SpanishWhenChosen};

// Every entry above, for checks over the whole table.
inline constexpr std::array kAll{kLevel,    kHello,     kBye,        kBestScore, kTapToRestart,
                                 kNewBest, kNewAnimal, kNewAnimals, kToMenu,    kToAnimals};

}  // namespace orb::run::texts
