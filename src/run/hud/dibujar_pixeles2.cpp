#include "run/hud/dibujar_pixeles2.hpp"

#include <cmath>

#include "context/ctx.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

namespace {

std::string balance_text(double n) {
    if (n < 9999) return whole_number(n);
    if (n > 1000000) return whole_number(std::floor(n / 1000000)) + "M";
    return whole_number(std::floor(n / 1000)) + "K";
}

}  // namespace

void DibujarPixeles2::on_create(Ctx&) { depth = kHudDepth; }

void DibujarPixeles2::on_draw(Ctx& c, engine::Painter& p) {
    // The run and the powers screen have little room under the icon; elsewhere the count is
    // the screen's headline.
    const std::string_view scene = c.eng().scene();
    const bool small = scene == "r_inicio" || scene == "p_room";
    fuente = small ? "fuente_3" : "fuente";
    debajo = small ? 15 : 45;
    linea = balance_text(c.st.pomni);
    p.text(fuente, x, y + debajo, linea, render::Align::Center, kTextWhite, 1);
}

}  // namespace orb::run
