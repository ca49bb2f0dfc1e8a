// What the end of the animal's blink means for the power in use: power 1 with charges left
// goes on with one fewer; otherwise the power ends and the unused buttons that can be paid
// for become available again.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {
class Personaje;
}

namespace orb::powers {

// The blink of `animal` is over (its last step has run).
void blink_over(Ctx& c, run::Personaje& animal);

// Ends the power in use: the countdown goes, the buttons come back, the icon hides.
void end_power(Ctx& c, run::Personaje& animal);

}  // namespace orb::powers
