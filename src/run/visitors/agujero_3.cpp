/*
 * Opaque on the middle decor layer from creation on; each step only turns it, a full circle in 90
 * steps.
 */
#include "run/visitors/agujero_3.hpp"

#include "context/layers.hpp"

namespace orb::run {

void Agujero3::on_create(Ctx&) {
    set_sprite("agujero_3");
    alpha = 1;
    depth = layer::kDecorMiddle;
}

void Agujero3::on_step(Ctx&) { angle += kSpin; }

}  // namespace orb::run
