// Every text of the screens outside the run, in both languages, with the rule each follows.
// They all follow the menus' rule: English until a language is chosen.
#pragma once

#include <array>

#include "state/language.hpp"

namespace orb::menus::texts {

using state::Rule;
using state::Text;

// Main menu. The English button labels start with two blanks: they clear the icon on the
// button's left.
inline constexpr Text kAchievements{"Logros", "  Achievements", Rule::SpanishWhenChosen};
inline constexpr Text kLeaderboards{"Récords", "  Leaderboards", Rule::SpanishWhenChosen};
inline constexpr Text kMenuAnimals{"Animales", "  Animals", Rule::SpanishWhenChosen};
inline constexpr Text kMenuOptions{"Opciones", "  Options", Rule::SpanishWhenChosen};
inline constexpr Text kTapTheScreen{"Toca la pantalla", "Tap the screen", Rule::SpanishWhenChosen};

// Shop hub.
inline constexpr Text kShopAnimals{"Animales", "Animals", Rule::SpanishWhenChosen};
inline constexpr Text kShopPowers{"Poderes", "Power UPS", Rule::SpanishWhenChosen};

// Headings of the powers screen and the omniblock exchange.
inline constexpr Text kPowersTitle{"Poderes", "Power UPS", Rule::SpanishWhenChosen};
inline constexpr Text kExchangeTitle{"Cambio", "Exchange", Rule::SpanishWhenChosen};

// Options: the sound switch's label is the first text followed by one of the next two.
inline constexpr Text kSound{"Sonido: ", "Sound: ", Rule::SpanishWhenChosen};
inline constexpr Text kSoundOn{"Sí", "ON", Rule::SpanishWhenChosen};
inline constexpr Text kSoundOff{"No", "OFF", Rule::SpanishWhenChosen};
// The language switch is labelled with the language in use; each flag of the language
// scene carries its own side of the pair, whatever the language.
inline constexpr Text kLanguage{"Español", "English", Rule::SpanishWhenChosen};
inline constexpr Text kTutorial{"Tutorial", "Tutorial", Rule::SpanishWhenChosen};
inline constexpr Text kVibration{"Vibración: ", "Vibration: ", Rule::SpanishWhenChosen};

// Colour names by colour index, then the greeting the colour label starts with.
inline constexpr std::array<Text, 4> kColourNames{{
    {"azul", "blue", Rule::SpanishWhenChosen},
    {"amarillo", "yellow", Rule::SpanishWhenChosen},
    {"rojo", "red", Rule::SpanishWhenChosen},
    {"negro", "black", Rule::SpanishWhenChosen},
}};
inline constexpr Text kGreeting{"hola", "hello", Rule::SpanishWhenChosen};

// Every entry above, for checks over the whole table.
inline constexpr std::array kAll{
    kAchievements, kLeaderboards, kMenuAnimals, kMenuOptions, kTapTheScreen,
    kShopAnimals, kShopPowers, kPowersTitle, kExchangeTitle,
    kSound, kSoundOn, kSoundOff, kLanguage, kTutorial, kVibration,
    kColourNames[0], kColourNames[1], kColourNames[2], kColourNames[3], kGreeting,
};

}  // namespace orb::menus::texts
