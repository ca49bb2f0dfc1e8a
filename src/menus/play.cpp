/*
 * Holds a still frame that touches switch between 0 and 1; both handlers test the frame first, so
 * another frame would stay.
 */
#include "menus/play.hpp"

#include "context/layers.hpp"

namespace orb::menus {

void Play::on_create(Ctx&) {
    set_sprite(kKind);
    frame_speed = 0;
    depth = layer::kButtons;
}

void Play::on_press(Ctx&, double, double) {
    if (frame_index() == 1) frame = 0;
}

void Play::on_global_release(Ctx&, double, double) {
    if (frame_index() == 0) frame = 1;
}

}  // namespace orb::menus
