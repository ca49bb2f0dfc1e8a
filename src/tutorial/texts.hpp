// Every text of the tutorial, in both languages. All follow the menus' rule: Spanish once it
// is chosen, English before a choice and for English.
#pragma once

#include <array>

#include "state/language.hpp"

namespace orb::tutorial::texts {

using state::Rule;
using state::Text;

// The captions of the demonstration, each beside the thing it names.
inline constexpr Text kReady{"¡Listo!", "Ready!", Rule::SpanishWhenChosen};
inline constexpr Text kOmniblocks{"Omniblocks", "Omniblocks", Rule::SpanishWhenChosen};
inline constexpr Text kRegularBlocks{"Bloques \nnormales", "Regular \nblocks", Rule::SpanishWhenChosen};
inline constexpr Text kYou{"Tú", "You", Rule::SpanishWhenChosen};
inline constexpr Text kSound{"Sonido", "Sound", Rule::SpanishWhenChosen};
inline constexpr Text kPlanet{"Planeta", "Planet", Rule::SpanishWhenChosen};
inline constexpr Text kHello{"¡Hola!", "Hi!", Rule::SpanishWhenChosen};

// The hint box: hint 1 while the animal jumps, 2 while the blocks come, 3 for the omniblocks.
inline constexpr std::array kHints{
    Text{"Desliza para saltar\ny caer rápido", "Swipe to double jump\nand fall quickly",
         Rule::SpanishWhenChosen},
    Text{"Recolecta bloques\ndel color\ndel planeta", "Get blocks\nthe same color\nas the planet",
         Rule::SpanishWhenChosen},
    Text{"Recolecta omniblocks\npara desbloquear\nanimales y poderes",
         "Get omniblocks\nto unlock animals\nand power-ups", Rule::SpanishWhenChosen},
};

// The five pages read before the demonstration: a welcome, the colour rule, the tap that
// jumps and the second tap in the air, the swipe down, and a send-off. They say what the
// finger really does: a tap jumps (there is no swipe up), a swipe down drops fast.
inline constexpr std::array kPages{
    Text{"¡Bienvenido a Orbelune!\n\nTres cosas que saber\nantes de jugar.",
         "Welcome to Orbelune!\n\nThree things to know\nbefore you play.", Rule::SpanishWhenChosen},
    Text{"Recoge los píxeles del\ncolor del planeta y\nesquiva los demás.\n\n"
         "El planeta cambia de color\ncada vez que aterrizas.",
         "Collect the pixels of\nthe planet's color and\ndodge the others.\n\n"
         "The planet changes color\nevery time you land.",
         Rule::SpanishWhenChosen},
    Text{"Toca la pantalla\npara saltar.\n\nToca otra vez en el aire\npara un segundo salto.",
         "Tap the screen to jump.\n\nTap again in the air\nfor a second jump.", Rule::SpanishWhenChosen},
    Text{"Desliza hacia abajo\npara caer rápido.", "Swipe down\nto fall fast.", Rule::SpanishWhenChosen},
    Text{"¡Eso es todo!\n\nTus animales\nte esperan.", "That's all!\n\nYour animals\nare waiting.",
         Rule::SpanishWhenChosen},
};

}  // namespace orb::tutorial::texts
