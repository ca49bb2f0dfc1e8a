/*
 * Gives a fragment the current animal's art, one of four random frames and a random throw;
 * throw_up also stops the animation, so the chosen frame stays.
 */
#include "run/end/zorro_parte.hpp"

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "run/physics.hpp"

namespace orb::run {

void ZorroParte::on_create(Ctx& c) {
    sprite = animals::art(animals::clamp_number(c.st.personaje), animals::Role::Fragment);
    frame = static_cast<double>(c.rng.whole(0, 3));
    throw_up(c, kFragmentMaxSideways);
}

}  // namespace orb::run
