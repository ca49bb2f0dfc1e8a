#include "net/personaje_online.hpp"

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "run/outline.hpp"
#include "run/world.hpp"

namespace orb::net {

void PersonajeOnline::on_create(Ctx&) {
    sprite = nullptr;
    gravity = 0;
    vspeed = 0;
}

void PersonajeOnline::show(int animal) {
    animal_ = animals::clamp_number(animal);
    sprite = animals::art(animal_, animals::Role::Walk);
    frame_speed = animals::animal(animal_).frame_speed;
}

// Drawn as the player's animal is, with the outline in the planet's colour, so the mirror
// looks like what it mirrors.
void PersonajeOnline::on_draw(const Ctx& c, engine::Painter& p) const {
    if (!sprite) return;
    const run::World* w = c.eng().first<run::World>();
    run::draw_outlined(p, *this, run::animal_outline(w ? w->colour() : -1), false);
}

}  // namespace orb::net
