#include "shared/omnib.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"

namespace orb::shared {

void Omnib::on_create(Ctx& c) {
    // The exchange screen shows its own omniblock picture.
    set_sprite(c.eng().scene() == "omni_room" ? "omnib_2" : "a_esquivar_3");
    frame_speed = 0.3;
    depth = layer::kHud;
}

}  // namespace orb::shared
