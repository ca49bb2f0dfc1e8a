#include "run/blocks/a_esquivar_2.hpp"

#include "context/ctx.hpp"
#include "run/world.hpp"
#include "run/blocks/block_motion.hpp"

namespace orb::run {

void AEsquivar2::on_create(Ctx& c) {
    giant = c.st.nivel >= 30 && c.rng.whole(0, 4) == 0;
    set_sprite(giant ? "a_esquivar_2_gigante" : "a_esquivar_2");
    frame_speed = 0;
    depth = 25;
    numero = static_cast<int>(c.rng.whole(0, 3));
    frame = numero;
    if (c.st.poder == 4) {
        const int w = planet_colour(c);
        if (w >= 0) frame = w;
    }
    vcamino = approach_speed(c);
    follow_path("camino_2", vcamino, true, engine::PathEnd::Restart);
    vanish_if_animal_damaged(c, *this);
}

void AEsquivar2::on_step(Ctx& c) {
    if (!entered_) entered_ = within_scene(c, *this);
    angle += 7;
    const int w = planet_colour(c);
    if (c.st.poder == 4 && w >= 0) frame = w;
    // The magnet pulls a big block in even after it passed the sensor, and it counts again.
    if (c.st.poder == 2 && home_in(c, *this)) {
        if (w >= 0) frame = w;
        tomado = false;
    }
}

std::span<const std::string_view> AEsquivar2::collides_with() const { return bounce_targets(); }

void AEsquivar2::on_collision(Ctx&, engine::Entity&) { bounce(*this, vcamino); }

void AEsquivar2::on_outside_scene(Ctx& c) {
    if (entered_) c.eng().destroy(*this);
}

}  // namespace orb::run
