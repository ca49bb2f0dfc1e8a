/*
 * Adds the run's power entities to the caller's table, including dibujar_textopoder, which
 * PowerButton::activate creates by name.
 */
#include "powers/kinds.hpp"

#include "powers/dibujar_lvlycosto.hpp"
#include "powers/dibujar_textopoder.hpp"
#include "powers/icopoderes.hpp"
#include "powers/poder.hpp"

namespace orb::powers {

void add_power_kinds(engine::KindTable& t) {
    t.add<Poder1>();
    t.add<Poder2>();
    t.add<Poder3>();
    t.add<Poder4>();
    t.add<Icopoderes>();
    t.add<DibujarTextopoder>();
    t.add<DibujarLvlycosto>();
}

}  // namespace orb::powers
