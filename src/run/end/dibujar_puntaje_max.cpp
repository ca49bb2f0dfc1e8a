#include "run/end/dibujar_puntaje_max.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

void DibujarPuntajeMax::on_create(Ctx& c) {
    depth = layer::kGameOverText;
    // The best score already counts the run just ended.
    linea = (state::english_first(c.st) ? "Max Score= " : "Puntaje máximo= ") + whole_number(c.st.maxpuntos);
}

void DibujarPuntajeMax::on_draw(const Ctx&, engine::Painter& p) const {
    p.text("fuente_4", x, y, linea, render::Align::Center, kTextWhite, 1);
}

}  // namespace orb::run
