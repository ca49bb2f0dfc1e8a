/*
 * Registers ten entity types of the run, from the rocket to the decor, in the kind table the
 * caller passes in; each class needs its own add here, since nothing is collected automatically.
 */
#include "run/agujero.hpp"
#include "run/agujero_2.hpp"
#include "run/agujero_3.hpp"
#include "run/alien_random_1.hpp"
#include "run/bloque_destruido.hpp"
#include "run/bloque_movible.hpp"
#include "run/cohete.hpp"
#include "run/margarita.hpp"
#include "run/margarita_2.hpp"
#include "run/parte_padre.hpp"
#include "run/run_kinds.hpp"

namespace orb::run {

void add_visitor_kinds(engine::KindTable& t) {
    t.add<Cohete>();
    t.add<Margarita>();
    t.add<Margarita2>();
    t.add<AlienRandom1>();
    t.add<Agujero>();
    t.add<Agujero2>();
    t.add<Agujero3>();
    t.add<BloqueMovible>();
    t.add<BloqueDestruido>();
    t.add<PartePadre>();
}

}  // namespace orb::run
