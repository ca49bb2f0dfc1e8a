#include "run/visitors/cohete.hpp"

#include <cmath>

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "run/physics.hpp"
#include "run/visitors/margarita_2.hpp"

namespace orb::run {

namespace {

// Past this x the rocket (and its passenger) is out of the view on the right.
constexpr double kGoneX = 580;
// How close under the animal the rocket must pass to drop its load, either side.
constexpr double kDropReach = 5;

}  // namespace

void Cohete::on_create(Ctx& c) {
    set_sprite("cohete");
    frame_speed = 0.5;  // the exhaust flickers
    follow_path("camino_alien", static_cast<double>(c.rng.whole(kRocketSlowest, kRocketFastest)), false, engine::PathEnd::Stop);
    I = static_cast<int>(c.rng.whole(1, animals::kSecretAnimal - 1));  // any but the secret one
    tomado = false;
}

void Cohete::on_step(Ctx& c) {
    if (const engine::Entity* animal = c.eng().first("personaje")) {
        if (!tomado && std::abs(x - animal->x) <= kDropReach) {
            if (static_cast<double>(I) == c.st.personaje)
                c.eng().create<Margarita2>(x, y);
            else
                c.eng().create("a_esquivar_6", x, y);
            tomado = true;
        }
    }
    if (x > kGoneX) c.eng().destroy(*this);
}

void Cohete::on_draw(const Ctx&, engine::Painter& p) const {
    p.self(*this);
    // The passenger sits still, except the fly and the bee, whose wings beat with the flame.
    int passenger_frame = 0;
    if (I == animals::kFly) passenger_frame = (frame_index() + 1) / 2;
    if (I == animals::kBee) passenger_frame = (frame_index() + 1) / 4;
    p.sprite(animals::art(I, animals::Role::Walk), passenger_frame, x + 10, y);
}

}  // namespace orb::run
