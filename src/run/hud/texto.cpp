#include "run/hud/texto.hpp"

#include <utility>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"
#include "run/texts.hpp"
#include "run/world.hpp"

namespace orb::run {

namespace {

constexpr render::Color kRim = render::Color::hex(0x10142A);

}  // namespace

// The planet can be as light as the yellow disc, so text on it gets a dark rim of one art
// pixel on every side besides the face's own shadow.
void draw_rimmed_text(engine::Painter& p, std::string_view font, double x, double y, std::string_view s) {
    const assets::FontRole* role = assets::use_font(font);
    const double u = role ? role->scale : 1;
    for (const auto& [dx, dy] : {std::pair{-u, 0.0}, {u, 0.0}, {0.0, -u}, {0.0, u}})
        p.text(font, x + dx, y + dy, s, render::Align::Center, kRim, 0.8);
    p.text(font, x, y, s, render::Align::Center, kTextWhite, 1);
}

void Texto::on_create(Ctx&) { depth = layer::kHud; }

Texto::Shown Texto::shown(const Ctx& c) const {
    const state::GameState& s = c.st;
    Shown out;
    auto& [linea, fuente, arriba, multiplicador] = out;
    if (s.puntos != 0) {
        linea = whole_number(s.puntos);
        const bool big = s.puntos > 999;
        fuente = big ? "fuente6" : "fuente";
        arriba = big ? 40 : 80;
        if (s.lvlexp > 1) multiplicador = "x" + whole_number(s.lvlexp);
    } else {
        if (c.eng().exists("personaje"))
            linea = state::pick(s, texts::kHello);
        else
            linea = state::pick(s, texts::kBye);
        fuente = "fuente6";
        arriba = 40;
    }
    return out;
}

void Texto::on_draw(const Ctx& c, engine::Painter& p) const {
    const World* w = c.eng().first<World>();
    const double cx = w ? w->x : x;
    const double cy = w ? w->y : y;
    const Shown s = shown(c);
    draw_rimmed_text(p, s.fuente, cx, cy - s.arriba, s.linea);
    if (!s.multiplicador.empty()) draw_rimmed_text(p, "fuente_3", cx, cy + 50, s.multiplicador);
}

}  // namespace orb::run
