#include "run/blocks/a_esquivar.hpp"

#include "context/ctx.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"
#include "run/outline.hpp"

namespace orb::run {

void AEsquivar::on_create(Ctx& c) {
    set_sprite("a_esquivar");
    frame_speed = 0;
    depth = 25;  // just behind the planet: blocks sink into it on their way to the core
    // New players meet one colour, then two; black never comes as an ordinary block.
    const double nivel = c.st.nivel;
    numero = nivel < 1 ? 0 : static_cast<int>(c.rng.whole(0, nivel < 2 ? 1 : 2));
    frame = numero;
    if (c.st.poder == 4) {
        const int w = planet_colour(c);
        if (w >= 0) frame = w;
    }
    vcamino = approach_speed(c);
    follow_path("camino", vcamino, true, engine::PathEnd::Restart);
    vanish_if_animal_damaged(c, *this);
}

void AEsquivar::on_step(Ctx& c) {
    if (!entered_) entered_ = within_scene(c, *this);
    angle += 7;
    const int w = planet_colour(c);
    if (c.st.poder == 4 && w >= 0) frame = w;
    if (c.st.poder == 2 && !tomado && home_in(c, *this) && w >= 0) frame = w;
}

void AEsquivar::on_draw(const Ctx&, engine::Painter& p) const { draw_outlined(p, *this, kWhite, true); }

std::span<const std::string_view> AEsquivar::collides_with() const { return bounce_targets(); }

void AEsquivar::on_collision(Ctx&, engine::Entity&) { bounce(*this, vcamino); }

void AEsquivar::on_outside_scene(Ctx& c) {
    if (entered_) c.eng().destroy(*this);
}

}  // namespace orb::run
