#include "menus/vibra.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "state/save_keys.hpp"

namespace orb::menus {

void Vibra::on_create(Ctx& c) {
    // The sound switch's wide button, without its indicator: the label says what it is.
    set_sprite("music");
    frame_speed = 0;
    depth = layer::kButtons;
    c.vibracion = c.save.open().read(state::keys::kVibration) != 0;
}

void Vibra::act(Ctx& c) {
    const bool on = !c.vibracion.value_or(true);
    c.save.open().write(state::keys::kVibration, on ? 1 : 0);
    c.vibracion = on;
    if (on) c.device.vibrate(kPreviewPulse);  // a taste of it, where the device has it
    c.eng().restart_scene();
}

}  // namespace orb::menus
