#include "run/blocks/a_esquivar_6.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"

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
    vspeed = -8;  // it rises from the rocket; the animal jumps to catch it
}

void AEsquivar6::on_step(Ctx& c) {
    angle += 14;
    const int w = planet_colour(c);
    if (xS != 1 && w >= 0) frame = w;
    if (c.st.poder == 2 && home_in(c, *this) && w >= 0) frame = w;
}

}  // namespace orb::run
