#include "run/end/zorro_parte_3.hpp"

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "run/physics.hpp"

namespace orb::run {

void ZorroParte3::on_create(Ctx& c) {
    sprite = animals::art(animals::clamp_number(c.st.personaje), animals::Role::SecondRemains);
    frame = 1;
    throw_up(c, kBodyMaxSideways);
}

void ZorroParte3::on_step(Ctx&) {
    // Flung to the left, it is drawn facing left from then on.
    if (hspeed < 0) xscale = -1;
}

}  // namespace orb::run
