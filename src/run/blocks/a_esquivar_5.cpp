#include "run/blocks/a_esquivar_5.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/rules.hpp"

namespace orb::run {

void AEsquivar5::on_create(Ctx& c) {
    set_sprite("a_esquivar_3");  // the omniblock's shimmer
    frame_speed = 0.3;
    depth = layer::kBlocks;
    numero = static_cast<int>(c.rng.whole(0, 2));
    frame = numero;
    if (c.st.poder == 4) {
        const int w = planet_colour(c);
        if (w >= 0) frame = w;
    }
    vcamino = approach_speed(c);
    // It circles the planet, crossing the animal's spot on every lap, until it is caught.
    follow_path("orbita_mayor", vcamino, true, engine::PathEnd::Restart);
}

void AEsquivar5::on_step(Ctx& c) {
    angle += kSpin;
    if (c.st.poder == 2) home_in(c, *this);
}

void AEsquivar5::touch(Ctx& c, Personaje& a) { collect_omniblock(c, a, *this); }

}  // namespace orb::run
