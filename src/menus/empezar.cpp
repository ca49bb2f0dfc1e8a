/*
 * Stores the raised count and takes it into the state before the scene restarts.
 */
#include "menus/empezar.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void Empezar::act(Ctx& c) {
    c.st.partidas = c.save.open().raise(state::keys::kGamesPlayed, 1);
    c.eng().restart_scene();
}

}  // namespace orb::menus
