// Every text of the animals screen, in both languages. They all follow the animals screen's
// rule: Spanish until English is chosen.
//
// A condition text is a template: "{n}" stands for the animal's threshold or price, "{count}"
// for the games played so far; "\n" breaks the line.
#pragma once

#include <array>

#include "state/language.hpp"

namespace orb::animals::texts {

using state::Rule;
using state::Text;

// The condition under the button, by the animal's unlock rule.
inline constexpr Text kAlways{"¡Sólo juega!", "Just play the game!", Rule::EnglishWhenChosen};
inline constexpr Text kGamesPlayed{"Juega {n} veces\n{count}/{n}", "Play {n} times\n{count}/{n}",
                                   Rule::EnglishWhenChosen};
inline constexpr Text kScore{"Obtén {n} puntos", "Get {n} points", Rule::EnglishWhenChosen};
inline constexpr Text kLevel{"Alcanza el nivel {n}", "Reach Level {n}", Rule::EnglishWhenChosen};
// The two trailing blanks keep room for the omniblock drawn after the price.
inline constexpr Text kBought{"Comprar por {n}  ", "Buy for {n}  ", Rule::EnglishWhenChosen};
inline constexpr Text kAlien{"Encuentra el Alien", "Find the Alien", Rule::EnglishWhenChosen};
inline constexpr Text kSecret{"Gracias por jugar ;)", "Thanks for playing ;)", Rule::EnglishWhenChosen};

// The label on the choose/buy button.
inline constexpr Text kChoose{"Elegir", "Choose!", Rule::EnglishWhenChosen};
inline constexpr Text kBuy{"Comprar", "Buy!", Rule::EnglishWhenChosen};
inline constexpr Text kLocked{"Bloqueado", "Locked!", Rule::EnglishWhenChosen};

// Every entry above, for checks over the whole table.
inline constexpr std::array kAll{kAlways, kGamesPlayed, kScore, kLevel, kBought, kAlien,
                                 kSecret, kChoose, kBuy,     kLocked};

}  // namespace orb::animals::texts
