/*
 * Sets the core up invisible, with its animation stopped.
 */
#include "run/destruir.hpp"

namespace orb::run {

void Destruir::on_create(Ctx&) {
    set_sprite("destruir");
    visible = false;
    frame_speed = 0;
}

}  // namespace orb::run
