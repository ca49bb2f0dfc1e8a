/*
 * Picks size and colour at creation, then follows the planet's colour under powers 2 and 4. The
 * giant flag set there later decides the gain in touch, while the colour comes from the current
 * frame.
 */
#include "run/blocks/a_esquivar_2.hpp"

#include "context/ctx.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/rules.hpp"
#include "run/world.hpp"

namespace orb::run {

void AEsquivar2::set_up(Ctx& c) {
    // Below level 30 no size draw is made; from there one block in five is giant.
    giant = c.st.nivel >= 30 && c.rng.whole(0, 4) == 0;
    set_sprite(giant ? "a_esquivar_2_gigante" : "a_esquivar_2");
    frame_speed = 0;
    numero = static_cast<int>(c.rng.whole(0, 3));
    frame = numero;
    if (c.st.poder == 4) {
        const int w = planet_colour(c);
        if (w >= 0) frame = w;
    }
}

void AEsquivar2::react(Ctx& c) {
    const int w = planet_colour(c);
    if (c.st.poder == 4 && w >= 0) frame = w;
    // The magnet pulls a big block in even after it passed the sensor, and it counts again.
    if (c.st.poder == 2 && home_in(c, *this)) {
        if (w >= 0) frame = w;
        tomado = false;
    }
}

void AEsquivar2::touch(Ctx& c, Personaje& a) {
    const Gain g = giant ? Gain{.expe = 1000, .pixels = 9, .points = 9} : Gain{.expe = 500, .pixels = 4, .points = 4};
    collect_colour_block(c, a, *this, tomado, frame_index(), g);
}

}  // namespace orb::run
