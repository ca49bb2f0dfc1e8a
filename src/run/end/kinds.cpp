/*
 * Registers the entity kinds that appear once the animal dies: its remains, the flying pixel and
 * the game-over texts. The base class Remains has no kind of its own, so it gets no entry.
 */
#include "run/end/dibujar_puntaje_max.hpp"
#include "run/end/dibujartextointer.hpp"
#include "run/end/sumaromni.hpp"
#include "run/end/texto_muerte.hpp"
#include "run/end/zorro_parte.hpp"
#include "run/end/zorro_parte_2.hpp"
#include "run/end/zorro_parte_3.hpp"
#include "run/kinds.hpp"

namespace orb::run {

void add_end_kinds(engine::KindTable& t) {
    t.add<ZorroParte>();
    t.add<ZorroParte2>();
    t.add<ZorroParte3>();
    t.add<Sumaromni>();
    t.add<Dibujartextointer>();
    t.add<DibujarPuntajeMax>();
    t.add<TextoMuerte>();
}

}  // namespace orb::run
