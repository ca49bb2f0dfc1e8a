#include "run/end/dibujar_puntaje_max.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"
#include "run/texts.hpp"

namespace orb::run {

void DibujarPuntajeMax::on_create(Ctx& c) {
    depth = layer::kGameOverText;
    // The best score already counts the run just ended.
    linea = std::string(state::pick(c.st, texts::kBestScore)) + whole_number(c.st.maxpuntos);
}

void DibujarPuntajeMax::on_draw(const Ctx&, engine::Painter& p) const {
    p.text("fuente_4", x, y, linea, render::Align::Center, kTextWhite, 1);
}

}  // namespace orb::run
