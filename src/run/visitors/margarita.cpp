#include "run/visitors/margarita.hpp"

#include "context/ctx.hpp"
#include "run/rules.hpp"

namespace orb::run {

// The flower travels exactly like an ordinary block, so it shares the blocks' approach
// speed, depth, bounce and leaving rule.
void Margarita::set_up(Ctx&) {
    set_sprite("margarita");
    frame_speed = 0;
}

void Margarita::touch(Ctx& c, Personaje& a) { pick_flower(c, a, *this); }

}  // namespace orb::run
