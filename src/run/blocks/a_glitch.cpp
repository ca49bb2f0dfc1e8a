#include "run/blocks/a_glitch.hpp"

#include "context/ctx.hpp"
#include "run/rules.hpp"

namespace orb::run {

// No colour and no reaction to the powers: a glitch is a glitch.
void AGlitch::set_up(Ctx&) {
    set_sprite("a_glitch");
    frame_speed = 0.4;
}

void AGlitch::touch(Ctx& c, Personaje& a) { hit_glitch(c, a, *this); }

}  // namespace orb::run
