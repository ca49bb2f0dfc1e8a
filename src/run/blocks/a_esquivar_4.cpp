#include "run/blocks/a_esquivar_4.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/physics.hpp"
#include "run/rules.hpp"

namespace orb::run {

void AEsquivar4::on_create(Ctx& c) {
    set_sprite("a_esquivar_4");
    frame_speed = 0;
    depth = layer::kBlocks;
    const int w = planet_colour(c);
    if (w >= 0) frame = w;
    // Laid from where it was made (above the animal), it falls through the animal and the
    // planet and starts again from the top until it is caught.
    follow_path("camino_bloque_2", kDropPathSpeed, false, engine::PathEnd::Restart);
}

void AEsquivar4::on_step(Ctx& c) {
    angle += kSpin;
    const int w = planet_colour(c);
    if (w >= 0) frame = w;
    if (c.st.poder == 2) home_in(c, *this);
}

void AEsquivar4::touch(Ctx& c, Personaje& a) {
    collect_colour_block(c, a, *this, tomado, frame_index(), {.expe = 100, .pixels = 1, .points = 1});
}

}  // namespace orb::run
