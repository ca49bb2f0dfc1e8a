/*
 * Adds four of the run's entity types to the kind table the caller passes in, keeping no state
 * here.
 */
#include "run/end_kinds.hpp"

#include "run/dibujar_puntaje_max.hpp"
#include "run/dibujartextointer.hpp"
#include "run/sumaromni.hpp"
#include "run/texto_muerte.hpp"

namespace orb::run {

void add_end_kinds(engine::KindTable& t) {
    t.add<Sumaromni>();
    t.add<Dibujartextointer>();
    t.add<DibujarPuntajeMax>();
    t.add<TextoMuerte>();
}

}  // namespace orb::run
