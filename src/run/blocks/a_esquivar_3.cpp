#include "run/blocks/a_esquivar_3.hpp"

#include "context/ctx.hpp"
#include "run/blocks/block_motion.hpp"

namespace orb::run {

// The omniblock ignores the powers: the spawner never sends one while a power is active.
void AEsquivar3::on_create(Ctx& c) {
    set_sprite("a_esquivar_3");
    frame_speed = 0.3;
    depth = 25;
    numero = static_cast<int>(c.rng.whole(0, 2));
    frame = numero;
    vcamino = approach_speed(c);
    follow_path("camino", vcamino, true, engine::PathEnd::Restart);
}

void AEsquivar3::on_step(Ctx& c) {
    if (!entered_) entered_ = within_scene(c, *this);
    angle += 13;
}

std::span<const std::string_view> AEsquivar3::collides_with() const { return bounce_targets(); }

void AEsquivar3::on_collision(Ctx&, engine::Entity&) { bounce(*this, vcamino); }

void AEsquivar3::on_outside_scene(Ctx& c) {
    if (entered_) c.eng().destroy(*this);
}

}  // namespace orb::run
