/*
 * Sets look and depth once at creation; each step then only turns it, a full circle in 180 steps.
 */
#include "run/visitors/agujero_2.hpp"

#include "context/layers.hpp"

namespace orb::run {

void Agujero2::on_create(Ctx&) {
    set_sprite("agujero_2");
    alpha = 0.7;
    depth = layer::kDecorFront;
}

void Agujero2::on_step(Ctx&) { angle += kSpin; }

}  // namespace orb::run
