#include "run/hud/dibujar_puntaje.hpp"

#include "context/ctx.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

void DibujarPuntaje::on_create(Ctx& c) {
    depth = kFloatingTextDepth;
    po = c.st.po;
    const double dx = random_shift(c);
    const double dy = random_shift(c);
    start_life(dx, dy);
}

void DibujarPuntaje::on_draw(Ctx& c, engine::Painter& p) {
    // Gains vanish with the animal; the tutorial's animal always gains one.
    if (c.eng().exists("personaje"))
        linea = "+" + whole_number(po);
    else if (c.eng().exists("personaje_tutorial"))
        linea = "+1";
    else
        linea.clear();
    if (!linea.empty())
        p.text("fuente2", x, y, linea, render::Align::Center, kTextWhite, draw_alpha());
}

}  // namespace orb::run
