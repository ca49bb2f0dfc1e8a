#include "run/blocks/a_esquivar_3.hpp"

#include "context/ctx.hpp"
#include "run/rules.hpp"

namespace orb::run {

// The omniblock ignores the powers: the spawner never sends one while a power is active.
void AEsquivar3::set_up(Ctx& c) {
    set_sprite("a_esquivar_3");
    frame_speed = 0.3;
    numero = static_cast<int>(c.rng.whole(0, 2));
    frame = numero;
}

void AEsquivar3::touch(Ctx& c, Personaje& a) { collect_omniblock(c, a, *this); }

}  // namespace orb::run
