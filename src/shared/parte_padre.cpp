#include "shared/parte_padre.hpp"

#include <array>
#include <string>

#include "context/ctx.hpp"

namespace orb::shared {

namespace {

constexpr std::array<std::string_view, 1> kRestsOn{"bloque"};
constexpr std::array<std::string_view, 5> kThrows{"parte_1", "parte_2", "parte_3", "parte_4", "parte_5"};
// Thrown up along one of the throws, then falling back onto the ground.
constexpr double kThrowSpeed = 8;
constexpr double kGravity = 1;

}  // namespace

void Debris::on_create(Ctx& c) {
    set_sprite("parte_padre");
    frame = static_cast<double>(c.rng.whole(0, 3));
    frame_speed = 0;
    gravity = kGravity;
    // The throw ends at its top; from there gravity takes over (it does not act on a path).
    const auto pick = static_cast<std::size_t>(c.rng.whole(0, 4));
    follow_path(kThrows[pick], kThrowSpeed, false, engine::PathEnd::Stop);
}

std::span<const std::string_view> Debris::collides_with() const { return kRestsOn; }

void Debris::on_collision(Ctx&, engine::Entity&) { vspeed = 0; }

}  // namespace orb::shared
