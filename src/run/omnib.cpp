#include "run/omnib.hpp"

#include "game/ctx.hpp"
#include "run/hud_text.hpp"

namespace orb::run {

void Omnib::on_create(Ctx& c) {
    // The exchange screen shows its own omniblock picture.
    set_sprite(c.eng().scene() == "omni_room" ? "omnib_2" : "a_esquivar_3");
    frame_speed = 0.3;
    depth = kHudDepth;
}

}  // namespace orb::run
