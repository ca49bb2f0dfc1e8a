/*
 * Draws the score at the planet, or a greeting while the score is 0, with the multiplier below it;
 * on_draw rebuilds the strings, font and offset from the game state on each call.
 */
#include "run/texto.hpp"

#include "game/ctx.hpp"
#include "run/hud_text.hpp"
#include "run/world.hpp"

namespace orb::run {

void Texto::on_create(Ctx&) { depth = kHudDepth; }

void Texto::on_draw(Ctx& c, engine::Painter& p) {
    const state::GameState& s = c.st;
    const bool es = state::spanish_first(s);
    const World* w = c.eng().first<World>();
    // With no World in the scene, the text falls back to this entity's own position.
    const double cx = w ? w->x : x;
    const double cy = w ? w->y : y;

    // Only the score branch fills this, so without the clear an earlier multiplier would stay
    // under the greeting.
    multiplicador.clear();
    if (s.puntos != 0) {
        linea = whole_number(s.puntos);
        // 999 still uses "fuente" 80 above the centre; 1000 switches to "fuente6" at 40.
        const bool big = s.puntos > 999;
        fuente = big ? "fuente6" : "fuente";
        arriba = big ? 40 : 80;
        if (s.lvlexp > 1) multiplicador = "x" + whole_number(s.lvlexp);
    } else {
        if (c.eng().exists("personaje"))
            linea = es ? "¡Hola!" : "Hi!";
        else
            linea = es ? "Adiós" : "Bye";
        fuente = "fuente6";
        arriba = 40;
    }

    p.text(fuente, cx, cy - arriba, linea, render::Align::Center, kTextWhite, 1);
    if (!multiplicador.empty())
        p.text("fuente_3", cx, cy + 50, multiplicador, render::Align::Center, kTextWhite, 1);
}

}  // namespace orb::run
