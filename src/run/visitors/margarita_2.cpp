#include "run/visitors/margarita_2.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/physics.hpp"
#include "run/rules.hpp"

namespace orb::run {

void Margarita2::on_create(Ctx&) {
    set_sprite("margarita");
    frame_speed = 0;
    depth = layer::kBlocks;  // like the rocket's other load: it rises from behind the planet
    vspeed = kRiseSpeed;
    tomado = false;
}

void Margarita2::on_step(Ctx&) { angle += kFlowerSpin; }

void Margarita2::on_outside_scene(Ctx& c) { c.eng().destroy(*this); }

// Our choice, not a rule handed down: the rocket's flower counts as a flower, the same pick
// as a `margarita` on the approach path (the multiplier doubles, the flower text rises).
// A rocket with the player's own animal on board is a gift, and to a player a flower is a
// flower, wherever it came from.
void Margarita2::touch(Ctx& c, Personaje& a) { pick_flower(c, a, *this); }

}  // namespace orb::run
