#include "run/blocks/block_motion.hpp"

#include <algorithm>

#include "context/ctx.hpp"
#include "run/blocks/destruir.hpp"
#include "run/player/personaje.hpp"
#include "run/physics.hpp"

namespace orb::run {

// Faster with the score, never beyond 20 per frame. A deep negative score (glitch penalties)
// slows the approach, but never to a standstill or into reverse: a block that cannot reach
// the planet would hang in the scene for good, and the spawner would keep adding more.
double approach_speed(const Ctx& c) {
    return std::clamp(kApproachSpeedAtZero - c.st.puntos / kPointsPerApproachStep, kFastestApproach,
                      kSlowestApproach);
}

Personaje* animal(Ctx& c) { return c.eng().first<Personaje>(); }

bool vanish_if_animal_damaged(Ctx& c, engine::Entity& block) {
    const Personaje* a = animal(c);
    if (!a || !a->damaged) return false;
    c.eng().destroy(block);
    return true;
}

bool home_in(Ctx& c, engine::Entity& block) {
    const Personaje* a = animal(c);
    if (!a) return false;
    block.end_path();
    block.move_towards(a->x, a->y, kHomingSpeed);
    return true;
}

std::span<const std::string_view> bounce_targets() {
    static constexpr std::string_view kinds[] = {Destruir::kKind};
    return kinds;
}

void bounce(engine::Entity& block, double vcamino) {
    block.end_path();
    block.hspeed = -vcamino;
    block.vspeed = -vcamino;
}

bool within_scene(Ctx& c, const engine::Entity& block) {
    const engine::Box room{0, 0, c.eng().scene_width(), c.eng().scene_height()};
    const auto b = block.bbox();
    return b ? b->overlaps(room) : room.contains(block.x, block.y);
}

}  // namespace orb::run
