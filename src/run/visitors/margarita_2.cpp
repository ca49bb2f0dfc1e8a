#include "run/visitors/margarita_2.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"

namespace orb::run {

void Margarita2::on_create(Ctx&) {
    set_sprite("margarita");
    frame_speed = 0;
    depth = layer::kBlocks;  // like the rocket's other load: it rises from behind the planet
    vspeed = -8;
    tomado = false;
}

void Margarita2::on_step(Ctx&) { angle += 7; }

void Margarita2::on_outside_scene(Ctx& c) { c.eng().destroy(*this); }

}  // namespace orb::run
