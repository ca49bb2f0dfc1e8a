#include "run/blocks/a_esquivar_8.hpp"

#include "context/ctx.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/outline.hpp"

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

void AEsquivar8::on_create(Ctx& c) {
    set_sprite("a_esquivar_8");
    frame_speed = 0;
    depth = 25;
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
    vcamino = approach_speed(c);
    follow_path("camino", vcamino, true, engine::PathEnd::Restart);
    vanish_if_animal_damaged(c, *this);
}

void AEsquivar8::on_step(Ctx& c) {
    if (!entered_) entered_ = within_scene(c, *this);
    angle += 7;
    const int w = planet_colour(c);
    if (c.st.poder == 4 && w >= 0) take_solid(w);
    if (c.st.poder == 2 && !tomado && home_in(c, *this) && w >= 0) take_solid(w);
}

void AEsquivar8::on_draw(const Ctx&, engine::Painter& p) const { draw_outlined(p, *this, kWhite, true); }

std::span<const std::string_view> AEsquivar8::collides_with() const { return bounce_targets(); }

void AEsquivar8::on_collision(Ctx&, engine::Entity&) { bounce(*this, vcamino); }

void AEsquivar8::on_outside_scene(Ctx& c) {
    if (entered_) c.eng().destroy(*this);
}

}  // namespace orb::run
