#include "run/blocks/a_esquivar_7.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/physics.hpp"
#include "run/rules.hpp"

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
    follow_path("orbita_grande", kBigOrbitSpeedFactor * vcamino, true, engine::PathEnd::Restart);
    timer[kChainTimer] = kChainGap;
}

void AEsquivar7::on_step(Ctx& c) {
    angle += kSpin;
    const int w = planet_colour(c);
    if (xS != 1 && w >= 0) frame = w;
    if (c.st.poder == 2 && home_in(c, *this) && w >= 0) frame = w;
}

void AEsquivar7::on_timer(Ctx& c, int n) {
    // The chain's counter is shared: a new launch resets it, and the chains still growing
    // share the four followers left.
    if (n != kChainTimer || c.st.orbitagrande >= kFollowers) return;
    c.eng().create<AEsquivar7>(x, y);
    c.st.orbitagrande += 1;
}

// A big-orbit block is always collected, whatever its colour.
void AEsquivar7::touch(Ctx& c, Personaje& a) {
    if (xS == 1)
        collect_omniblock(c, a, *this);
    else
        collect(c, a, *this, tomado, {.expe = 100, .pixels = 1, .points = 1}, only(frame_index()));
}

}  // namespace orb::run
