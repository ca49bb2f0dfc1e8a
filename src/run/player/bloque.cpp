/*
 * Sets up the slab as solid, unseen and not animated.
 */
#include "run/player/bloque.hpp"

namespace orb::run {

void Bloque::on_create(Ctx&) {
    set_sprite("bloque");
    solid = true;
    visible = false;
    frame_speed = 0;
}

}  // namespace orb::run
