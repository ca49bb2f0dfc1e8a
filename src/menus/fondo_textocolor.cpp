#include "menus/fondo_textocolor.hpp"

#include "menus/push_button.hpp"
#include "platform/engine/engine.hpp"

namespace orb::menus {

void FondoTextocolor::on_create(Ctx&) {
    set_sprite(kKind);
    frame_speed = 0.1;
    depth = kButtonDepth;
}

}  // namespace orb::menus
