/*
 * Takes the sprite named like its kind and animates it slowly on the buttons' layer.
 */
#include "menus/fondo_textocolor.hpp"

#include "context/layers.hpp"

#include "platform/engine/engine.hpp"

namespace orb::menus {

void FondoTextocolor::on_create(Ctx&) {
    set_sprite(kKind);
    frame_speed = 0.1;
    depth = layer::kButtons;
}

}  // namespace orb::menus
