/*
 * Uses the frame as the only record of a touch: a press sets 1, and a release over the button
 * calls act() only while it still shows 1.
 */
#include "menus/push_button.hpp"

#include "context/layers.hpp"

namespace orb::menus {

void PushButton::on_create(Ctx&) {
    set_sprite(kind());
    frame_speed = 0;
    depth = layer::kButtons;
}

void PushButton::on_press(Ctx&, double, double) {
    if (variant_ == PushVariant::Plain || frame_index() == 0) frame = 1;
}

void PushButton::on_release_over(Ctx& c, double, double) {
    if (frame_index() == 1) act(c);
}

void PushButton::on_global_release(Ctx&, double, double) {
    // The test keeps a guarded button's disabled frame from being reset to idle.
    if (variant_ != PushVariant::Guarded || frame_index() == 1) frame = 0;
}

}  // namespace orb::menus
