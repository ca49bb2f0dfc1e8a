#include "run/blocks/a_esquivar_6.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/physics.hpp"
#include "run/rules.hpp"

namespace orb::run {

void AEsquivar6::on_create(Ctx& c) {
    // From level 24 one rocket drop in six is an omniblock.
    xS = c.st.nivel < 24 ? 0 : static_cast<int>(c.rng.whole(0, 5));
    if (xS == 1) {
        set_sprite("a_esquivar_3");
        frame_speed = 0.3;
    } else {
        set_sprite("a_esquivar_4");
        frame_speed = 0;
    }
    depth = layer::kBlocks;
    const int w = planet_colour(c);
    if (w >= 0) frame = w;
    vspeed = kRiseSpeed;  // it rises from the rocket; the animal jumps to catch it
}

void AEsquivar6::on_step(Ctx& c) {
    angle += kSpin;
    const int w = planet_colour(c);
    if (xS != 1 && w >= 0) frame = w;
    if (c.st.poder == 2 && home_in(c, *this) && w >= 0) frame = w;
}

// A rocket's drop is always collected, whatever its colour.
void AEsquivar6::touch(Ctx& c, Personaje& a) {
    if (xS == 1)
        collect_omniblock(c, a, *this);
    else
        collect(c, a, *this, tomado, {.expe = 100, .pixels = 1, .points = 1}, only(frame_index()));
}

}  // namespace orb::run
