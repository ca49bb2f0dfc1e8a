/*
 * Adds the HUD's entity types, floating texts and visual effects among them, to the kind table the
 * caller passes in.
 */
#include "run/hud/barra_carga.hpp"
#include "run/hud/dibujar_exp_conflores.hpp"
#include "run/hud/dibujar_pixeles.hpp"
#include "run/hud/dibujar_pixeles2.hpp"
#include "run/hud/dibujar_puntaje.hpp"
#include "run/hud/dibujar_puntaje_negativo.hpp"
#include "run/hud/dibujar_puntajeconcuadros.hpp"
#include "run/hud/dibujarnivel.hpp"
#include "run/hud/efecto.hpp"
#include "run/hud/texto.hpp"
#include "run/kinds.hpp"

namespace orb::run {

void add_hud_kinds(engine::KindTable& t) {
    t.add<Texto>();
    t.add<Efecto>();
    t.add<DibujarPixeles>();
    t.add<DibujarPixeles2>();
    t.add<Dibujarnivel>();
    t.add<BarraCarga>();
    // FloatingText itself is not added: its `linea` is pure virtual, so only the four texts
    // derived from it can be created.
    t.add<DibujarPuntaje>();
    t.add<DibujarPuntajeNegativo>();
    t.add<DibujarPuntajeconcuadros>();
    t.add<DibujarExpConflores>();
}

}  // namespace orb::run
