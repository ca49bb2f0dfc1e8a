#include "run/world.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "platform/assets/misses.hpp"
#include "run/physics.hpp"

namespace orb::run {

int planet_colour(Ctx& c) {
    const World* w = c.eng().first<World>();
    return w ? w->colour() : -1;
}

int new_planet_colour(Ctx& c, int before) {
    int next;
    do {
        next = static_cast<int>(c.rng.whole(0, 3));
    } while (next == before);
    return next;
}

void World::on_create(Ctx& c) {
    set_sprite("world");
    light_ = assets::use_sprite("world_luz");
    mark_ = assets::use_sprite("marca_planeta");
    frame_speed = 0;
    frame = static_cast<double>(c.rng.whole(0, 2));  // a planet never starts black
    depth = layer::kPlanet;
    if (c.eng().scene() == "r_inicio") c.st.last_room_main = 1;
}

void World::on_step(Ctx& c) {
    const double puntos = c.st.puntos;
    if (c.eng().exists("personaje"))
        angle += puntos < kPlanetTopSpinFrom ? kPlanetSpinAtZero + puntos / kPointsPerPlanetSpinStep
                                             : kPlanetTopSpin;
    else if (c.eng().exists("personaje_tutorial"))
        angle += kPlanetSpinAtZero;
}

void World::on_draw(const Ctx&, engine::Painter& p) const {
    p.self(*this);
    // The light stays put while the disc turns, so the planet is always lit from the top-left.
    p.sprite(light_, 0, x, y, xscale, yscale, 0, alpha);
    // The colour to match, marked for colour-blind players as the blocks are: upright,
    // under the score, clear of the multiplier.
    if (colour() >= 0 && colour() <= 3) p.sprite(mark_, colour(), x, y + kMarkBelow * yscale, xscale, yscale, 0, alpha);
}

}  // namespace orb::run
