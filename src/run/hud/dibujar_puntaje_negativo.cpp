/*
 * Shows a loss as red text that rises without scatter and draws nothing while no `personaje`
 * exists.
 */
#include "run/hud/dibujar_puntaje_negativo.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

void DibujarPuntajeNegativo::on_create(Ctx& c) {
    depth = layer::kFloatingText;
    po = c.st.po;
    start_life(0, 0);
}

std::string DibujarPuntajeNegativo::linea(const Ctx& c) const {
    // The minus sign is added here, so `po` is expected as a positive amount: 4 reads "-4".
    return c.eng().exists("personaje") ? "-" + whole_number(po) : "";
}

void DibujarPuntajeNegativo::on_draw(const Ctx& c, engine::Painter& p) const {
    const std::string s = linea(c);
    if (!s.empty()) p.text("fuente2", x, y, s, render::Align::Center, kTextRed, draw_alpha());
}

}  // namespace orb::run
