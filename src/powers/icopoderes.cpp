/*
 * Creates the icon still and hidden; PowerButton::activate picks its frame and shows it.
 */
#include "powers/icopoderes.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"

namespace orb::powers {

void Icopoderes::on_create(Ctx&) {
    set_sprite("icopoderes");
    frame_speed = 0;
    depth = layer::kHud;
    visible = false;
}

}  // namespace orb::powers
