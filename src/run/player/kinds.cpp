/*
 * Registers the animal, its ground and the scoring sensor in the caller's table.
 */
#include "run/kinds.hpp"
#include "run/player/bloque.hpp"
#include "run/player/personaje.hpp"
#include "run/player/punto.hpp"

namespace orb::run {

void add_player_kinds(engine::KindTable& t) {
    t.add<Personaje>();
    t.add<Bloque>();
    t.add<Punto>();
}

}  // namespace orb::run
