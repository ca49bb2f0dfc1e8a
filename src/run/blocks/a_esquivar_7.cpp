#include "run/blocks/a_esquivar_7.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"

namespace orb::run {

void AEsquivar7::on_create(Ctx& c) {
    xS = static_cast<int>(c.rng.whole(0, 2));  // an omniblock one time in three
    if (xS == 1) {
        set_sprite("a_esquivar_3");
        frame_speed = 0.3;
    } else {
        set_sprite("a_esquivar_4");
        frame_speed = 0;
        const int w = planet_colour(c);
        if (w >= 0) frame = w;
    }
    depth = layer::kBlocks;
    vcamino = approach_speed(c);
    follow_path("orbita_grande", 2 * vcamino, true, engine::PathEnd::Restart);
    timer[1] = 20;
}

void AEsquivar7::on_step(Ctx& c) {
    angle += 13;
    const int w = planet_colour(c);
    if (xS != 1 && w >= 0) frame = w;
    if (c.st.poder == 2 && home_in(c, *this) && w >= 0) frame = w;
}

void AEsquivar7::on_timer(Ctx& c, int n) {
    // The chain's counter is shared: a new launch resets it, and the chains still growing
    // share the four followers left.
    if (n != 1 || c.st.orbitagrande >= 4) return;
    c.eng().create<AEsquivar7>(x, y);
    c.st.orbitagrande += 1;
}

}  // namespace orb::run
