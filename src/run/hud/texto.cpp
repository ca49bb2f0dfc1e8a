#include "run/hud/texto.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"
#include "run/texts.hpp"
#include "run/world.hpp"

namespace orb::run {

namespace {

constexpr render::Color kRim = render::Color::hex(0x10142A);

// The planet can be as light as the yellow disc, so text on it gets a dark rim of one art
// pixel on every side besides the face's own shadow. In scene coordinates.
void draw_rimmed_role(engine::Painter& p, const assets::FontRole& role, double x, double y,
                      std::string_view s) {
    const double u = role.scale;
    const auto at = [&](double px, double py, render::Color col, double alpha) {
        return render::Canvas::TextPass{static_cast<float>(px - p.view_x()),
                                        static_cast<float>(py - p.view_y()), col,
                                        static_cast<float>(alpha)};
    };
    // The four rims and then the face, laid out once.
    const render::Canvas::TextPass passes[] = {at(x - u, y, kRim, 0.8), at(x + u, y, kRim, 0.8),
                                               at(x, y - u, kRim, 0.8), at(x, y + u, kRim, 0.8),
                                               at(x, y, kTextWhite, 1)};
    p.canvas().draw_text(role, passes, s, render::Align::Center);
}

}  // namespace

void draw_rimmed_text(engine::Painter& p, std::string_view font, double x, double y, std::string_view s) {
    if (const assets::FontRole* role = assets::use_font(font)) draw_rimmed_role(p, *role, x, y, s);
}

void Texto::on_create(Ctx& c) {
    depth = layer::kHud;
    last_puntos = c.st.puntos;
}

void Texto::on_step(Ctx& c) {
    // A gain is seen here the frame after the rules made it, so the pop starts one picture
    // into the new score.
    if (pop > 0) --pop;
    if (c.effects && c.st.puntos > last_puntos) pop = kPopFrames;
    last_puntos = c.st.puntos;
}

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
    const assets::FontRole* role = assets::font(s.fuente);
    if (pop > 0 && role && c.st.puntos != 0) {
        // One art pixel larger, grown about the text's middle so it swells in place.
        const assets::FontRole big{role->name, role->face, role->scale + 1, role->shadow};
        const double h = render::Canvas::measure_text(*role, s.linea).height;
        const double hb = render::Canvas::measure_text(big, s.linea).height;
        draw_rimmed_role(p, big, cx, cy - s.arriba - (hb - h) / 2, s.linea);
    } else {
        draw_rimmed_text(p, s.fuente, cx, cy - s.arriba, s.linea);
    }
    if (!s.multiplicador.empty()) draw_rimmed_text(p, "fuente_3", cx, cy + 50, s.multiplicador);
}

}  // namespace orb::run
