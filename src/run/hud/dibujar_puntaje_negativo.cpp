#include "run/hud/dibujar_puntaje_negativo.hpp"

#include "context/ctx.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

void DibujarPuntajeNegativo::on_create(Ctx& c) {
    depth = kFloatingTextDepth;
    po = c.st.po;
    start_life(0, 0);
}

void DibujarPuntajeNegativo::on_draw(Ctx& c, engine::Painter& p) {
    if (c.eng().exists("personaje"))
        linea = "-" + whole_number(po);
    else
        linea.clear();
    if (!linea.empty())
        p.text("fuente2", x, y, linea, render::Align::Center, kTextRed, draw_alpha());
}

}  // namespace orb::run
