/*
 * Each step settles the level first and then picks the bar's frame from it.
 */
#include "run/hud/barra_carga.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "state/levels.hpp"

namespace orb::run {

void BarraCarga::on_create(Ctx&) {
    set_sprite("barra_carga");
    frame_speed = 0;
    depth = layer::kLevelBar;
}

void BarraCarga::on_step(Ctx& c) {
    state::GameState& s = c.st;
    if (s.nivel < state::kMaxLevel) s.nivel = state::level_for(s.puntosnivel, s.expe);
    // At the maximum level the bar stays on frame 9, the last of its ten.
    frame = s.nivel >= state::kMaxLevel ? 9 : state::progress_frame(s.puntosnivel, static_cast<int>(s.nivel), s.expe);
}

}  // namespace orb::run
