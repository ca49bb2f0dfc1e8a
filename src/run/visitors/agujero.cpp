#include "run/visitors/agujero.hpp"

namespace orb::run {

void Agujero::on_create(Ctx&) {
    set_sprite("agujero");
    alpha = 0.4;
    depth = 29;
}

void Agujero::on_step(Ctx&) {
    angle += 3;
    depth = 29;  // kept furthest back of the three, whatever touched it
}

}  // namespace orb::run
