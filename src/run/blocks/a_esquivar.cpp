/*
 * Draws a colour at creation and repaints the block in the planet's colour under powers 2 and 4.
 * Touch passes on the current frame, not numero, so a repaint changes the colour collected.
 */
#include "run/blocks/a_esquivar.hpp"

#include "context/ctx.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/outline.hpp"
#include "run/rules.hpp"
#include "run/world.hpp"

namespace orb::run {

void AEsquivar::set_up(Ctx& c) {
    set_sprite("a_esquivar");
    frame_speed = 0;
    // New players meet one colour, then two; black never comes as an ordinary block.
    const double nivel = c.st.nivel;
    numero = nivel < 1 ? 0 : static_cast<int>(c.rng.whole(0, nivel < 2 ? 1 : 2));
    frame = numero;
    if (c.st.poder == 4) {
        const int w = planet_colour(c);
        if (w >= 0) frame = w;
    }
}

void AEsquivar::react(Ctx& c) {
    const int w = planet_colour(c);
    if (c.st.poder == 4 && w >= 0) frame = w;
    // Testing tomado first keeps a counted block on its path, since home_in would end it.
    if (c.st.poder == 2 && !tomado && home_in(c, *this) && w >= 0) frame = w;
}

void AEsquivar::on_draw(const Ctx&, engine::Painter& p) const { draw_outlined(p, *this, kWhite, true); }

void AEsquivar::touch(Ctx& c, Personaje& a) {
    collect_colour_block(c, a, *this, tomado, frame_index(), {.expe = 100, .pixels = 1, .points = 1});
}

}  // namespace orb::run
