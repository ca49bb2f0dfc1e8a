#include "menus/sonido.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"

namespace orb::menus {

void set_sound(Ctx& c, bool on) {
    c.st.sonido = on;
    c.save.open().write(state::keys::kSound, on ? 1 : 0);
}

void Sonido::on_create(Ctx& c) {
    set_sprite(kKind);
    frame_speed = 0;
    frame = c.st.sonido ? 0 : 1;
    // Over the blocks in the run, and over the sound switch it sits on in the options.
    depth = layer::kHud;
}

void Sonido::on_press(Ctx& c, double, double) {
    if (c.eng().scene() != "r_inicio") return;
    const bool on = frame_index() == 1;
    frame = on ? 0 : 1;
    set_sound(c, on);
}

}  // namespace orb::menus
