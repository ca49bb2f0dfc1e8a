// What touching things does during a run: collecting blocks of the planet's colour and
// omniblocks, a hit absorbed by power 1, death, glitch blocks and flowers.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje;

// Applies the touch rule of `other` to the animal; called in every frame of contact.
void touch(Ctx& c, Personaje& animal, engine::Entity& other);

// The animal's death: the sensor goes, the remains fly, the animal is destroyed.
void kill(Ctx& c, Personaje& animal);

// Raises "kova"/"muertes" by one, from the stored value.
void count_death(Ctx& c);

}  // namespace orb::run
