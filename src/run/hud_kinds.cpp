/*
 * Registers the run's display and touch kinds in the table it is given, one `add` for each class.
 * It keeps no state of its own, and add_run_kinds calls it as one of its groups.
 */
#include "run/dibujar_exp_conflores.hpp"
#include "run/dibujar_pixeles.hpp"
#include "run/dibujar_pixeles2.hpp"
#include "run/dibujar_puntaje.hpp"
#include "run/dibujar_puntaje_negativo.hpp"
#include "run/dibujar_puntajeconcuadros.hpp"
#include "run/dibujarnivel.hpp"
#include "run/omnib.hpp"
#include "run/run_kinds.hpp"
#include "run/texto.hpp"
#include "run/touch.hpp"

namespace orb::run {

void add_hud_kinds(engine::KindTable& t) {
    t.add<Texto>();
    t.add<DibujarPixeles>();
    t.add<Omnib>();
    t.add<DibujarPixeles2>();
    t.add<Dibujarnivel>();
    t.add<DibujarPuntaje>();
    t.add<DibujarPuntajeNegativo>();
    t.add<DibujarPuntajeconcuadros>();
    t.add<DibujarExpConflores>();
    t.add<Touch>();
}

}  // namespace orb::run
