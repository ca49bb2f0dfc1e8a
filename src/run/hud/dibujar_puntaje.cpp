/*
 * Copies the gain at creation and scatters the text, then rebuilds the line at each draw, so it
 * disappears as soon as the animal does.
 */
#include "run/hud/dibujar_puntaje.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

void DibujarPuntaje::on_create(Ctx& c) {
    depth = layer::kFloatingText;
    po = c.st.po;
    // Two separate statements fix the order of the draws, x before y; as function arguments their
    // order would be unspecified.
    const double dx = random_shift(c);
    const double dy = random_shift(c);
    start_life(dx, dy);
}

std::string DibujarPuntaje::linea(const Ctx& c) const {
    // Gains vanish with the animal; the tutorial's animal always gains one.
    if (c.eng().exists("personaje")) return "+" + whole_number(po);
    if (c.eng().exists("personaje_tutorial")) return "+1";
    return "";
}

void DibujarPuntaje::on_draw(const Ctx& c, engine::Painter& p) const {
    const std::string s = linea(c);
    if (!s.empty()) p.text("fuente2", x, y, s, render::Align::Center, kTextWhite, draw_alpha());
}

}  // namespace orb::run
