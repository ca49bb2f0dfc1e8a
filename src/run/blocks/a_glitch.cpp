#include "run/blocks/a_glitch.hpp"

#include "context/ctx.hpp"
#include "run/blocks/block_motion.hpp"

namespace orb::run {

// No colour and no reaction to the powers: a glitch is a glitch.
void AGlitch::on_create(Ctx& c) {
    set_sprite("a_glitch");
    frame_speed = 0.4;
    depth = 25;
    vcamino = approach_speed(c);
    follow_path("camino", vcamino, true, engine::PathEnd::Restart);
}

void AGlitch::on_step(Ctx& c) {
    if (!entered_) entered_ = within_scene(c, *this);
    angle += 21;
}

std::span<const std::string_view> AGlitch::collides_with() const { return bounce_targets(); }

void AGlitch::on_collision(Ctx&, engine::Entity&) { bounce(*this, vcamino); }

void AGlitch::on_outside_scene(Ctx& c) {
    if (entered_) c.eng().destroy(*this);
}

}  // namespace orb::run
