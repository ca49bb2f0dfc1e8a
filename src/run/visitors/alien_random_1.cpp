#include "run/visitors/alien_random_1.hpp"

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "run/outline.hpp"
#include "run/physics.hpp"

namespace orb::run {

void AlienRandom1::on_create(Ctx& c) {
    set_sprite("alien_random_1");
    follow_path("camino_alien", kAlienPathSpeed, false, engine::PathEnd::Stop);
    // Unlocked at once: the run may end before the alien is even seen.
    c.games.unlock_achievement("logro_animal_38");
    c.save.open().unlock(animals::kAlien);
    frame_speed = 0.1;
}

void AlienRandom1::on_draw(const Ctx&, engine::Painter& p) const { draw_outlined(p, *this, kWhite, true); }

}  // namespace orb::run
