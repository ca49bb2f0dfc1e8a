#include "run/visitors/agujero.hpp"

#include "context/layers.hpp"

namespace orb::run {

void Agujero::on_create(Ctx&) {
    set_sprite("agujero");
    alpha = 0.4;
    depth = layer::kDecorBack;
}

void Agujero::on_step(Ctx&) {
    angle += kSpin;
    depth = layer::kDecorBack;  // kept furthest back of the three, whatever touched it
}

}  // namespace orb::run
