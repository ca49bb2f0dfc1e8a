#include "run/visitors/agujero_3.hpp"

namespace orb::run {

void Agujero3::on_create(Ctx&) {
    set_sprite("agujero_3");
    alpha = 1;
    depth = 28;
}

void Agujero3::on_step(Ctx&) { angle += 4; }

}  // namespace orb::run
