#include "run/hud/dibujar_pixeles2.hpp"

#include <cmath>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

namespace {

std::string balance_text(double n) {
    if (n < 9999) return whole_number(n);
    if (n > 1000000) return whole_number(std::floor(n / 1000000)) + "M";
    return whole_number(std::floor(n / 1000)) + "K";
}

}  // namespace

void DibujarPixeles2::on_create(Ctx&) { depth = layer::kHud; }

DibujarPixeles2::Shown DibujarPixeles2::shown(const Ctx& c) const {
    // The run and the powers screen have little room under the icon; elsewhere the count is
    // the screen's headline.
    const std::string_view scene = c.eng().scene();
    const bool small = scene == "r_inicio" || scene == "p_room";
    return {balance_text(c.st.pomni), small ? "fuente_3" : "fuente", small ? 15.0 : 45.0};
}

void DibujarPixeles2::on_draw(const Ctx& c, engine::Painter& p) const {
    const Shown s = shown(c);
    p.text(s.fuente, x, y + s.debajo, s.linea, render::Align::Center, kTextWhite, 1);
}

}  // namespace orb::run
