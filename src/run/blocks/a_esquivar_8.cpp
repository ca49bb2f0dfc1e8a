#include "run/blocks/a_esquivar_8.hpp"

#include <array>

#include "context/ctx.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/outline.hpp"
#include "run/rules.hpp"

namespace orb::run {

int& AEsquivar8::count(int colour) {
    switch (colour) {
        case 0: return azul;
        case 1: return amarillo;
        case 2: return rojo;
        default: return negro;
    }
}

void AEsquivar8::take_solid(int colour) {
    numero = 4 * colour;
    frame = numero;
    count(colour) = 2;
}

void AEsquivar8::set_up(Ctx& c) {
    set_sprite("a_esquivar_8");
    frame_speed = 0;
    numero = static_cast<int>(c.rng.whole(0, 15));
    if (c.st.poder == 4) {
        const int w = planet_colour(c);
        if (w >= 0) numero = 4 * w;
    }
    frame = numero;
    // Code 4r + j: j = 0 is solid r; otherwise half r, half the j-th of the other colours
    // in the order blue, yellow, red, black.
    const int r = numero / 4, j = numero % 4;
    if (j == 0) {
        count(r) = 2;
    } else {
        count(r) = 1;
        count(j <= r ? j - 1 : j) = 1;
    }
}

void AEsquivar8::react(Ctx& c) {
    const int w = planet_colour(c);
    if (c.st.poder == 4 && w >= 0) take_solid(w);
    if (c.st.poder == 2 && !tomado && home_in(c, *this) && w >= 0) take_solid(w);
}

void AEsquivar8::on_draw(const Ctx&, engine::Painter& p) const { draw_outlined(p, *this, kWhite, true); }

// Collected when it holds the planet's colour (or under power 3), worth each colour it holds.
void AEsquivar8::touch(Ctx& c, Personaje& a) {
    const std::array<int, 4> counts{azul, amarillo, rojo, negro};
    const int pc = planet_colour(c);
    const bool holds_planet_colour = pc >= 0 && counts[static_cast<std::size_t>(pc)] > 0;
    if (holds_planet_colour || c.st.poder == 3)
        collect(c, a, *this, tomado, {.expe = 600, .pixels = 1, .points = 2}, counts);
    else
        hit_wrong_colour(c, a);
}

}  // namespace orb::run
