#include "run/end/remains.hpp"

#include <array>

#include "context/ctx.hpp"
#include "run/physics.hpp"

namespace orb::run {

namespace {
constexpr std::array<std::string_view, 1> kPlanet{"world"};
}

std::span<const std::string_view> Remains::collides_with() const { return kPlanet; }

void Remains::on_collision(Ctx&, engine::Entity& planet) {
    // The planet is a disc: a piece stops where it meets the disc, not the corners of its box.
    const auto box = planet.bbox();
    if (!box) return;
    const double radius = (box->right - box->left) / 2;
    const double dx = x - (box->left + radius), dy = y - (box->top + radius);
    if (dx * dx + dy * dy > radius * radius) return;
    hspeed = 0;
    vspeed = 0;
    gravity = 0;
}

void Remains::throw_up(Ctx& c, int max_sideways) {
    frame_speed = 0;
    hspeed = static_cast<double>(c.rng.whole(-max_sideways, max_sideways));
    vspeed = -static_cast<double>(c.rng.whole(0, kRemainsMaxRise));
    gravity = kRemainsGravity;
}

}  // namespace orb::run
