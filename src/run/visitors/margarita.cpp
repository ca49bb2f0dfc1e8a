#include "run/visitors/margarita.hpp"

#include "context/ctx.hpp"
#include "run/blocks/block_motion.hpp"

namespace orb::run {

// The flower travels exactly like an ordinary block, so it shares the blocks' approach speed,
// bounce and leaving rule.
void Margarita::on_create(Ctx& c) {
    set_sprite("margarita");
    frame_speed = 0;
    depth = 25;  // with the blocks, just behind the planet
    vcamino = approach_speed(c);
    follow_path("camino", vcamino, true, engine::PathEnd::Restart);
}

void Margarita::on_step(Ctx& c) {
    if (!entered_) entered_ = within_scene(c, *this);
    angle += 7;
}

std::span<const std::string_view> Margarita::collides_with() const { return bounce_targets(); }

void Margarita::on_collision(Ctx&, engine::Entity&) { bounce(*this, vcamino); }

void Margarita::on_outside_scene(Ctx& c) {
    if (entered_) c.eng().destroy(*this);
}

}  // namespace orb::run
