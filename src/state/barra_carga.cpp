/*
 * Keeps the player's level in step with experience and shows progress to the next level as the
 * bar's frame.
 */
#include "state/barra_carga.hpp"

#include "game/ctx.hpp"
#include "state/levels.hpp"

namespace orb::state {

void BarraCarga::on_create(Ctx&) {
    set_sprite("barra_carga");
    frame_speed = 0;
    depth = -50;  // over the run's blocks and planet
}

void BarraCarga::on_step(Ctx& c) {
    GameState& s = c.st;
    if (s.nivel < kMaxLevel) s.nivel = level_for(s.puntosnivel, s.expe);
    // Needs the level refreshed first: at 1000 experience, level 1 gives frame 0, while a stale
    // level 0 would give 9.
    frame = s.nivel >= kMaxLevel ? 9 : progress_frame(s.puntosnivel, static_cast<int>(s.nivel), s.expe);
}

}  // namespace orb::state
