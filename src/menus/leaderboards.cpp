/*
 * Asks the games service to show the leaderboards when the button acts.
 */
#include "menus/leaderboards.hpp"

#include "game/ctx.hpp"

namespace orb::menus {

void Leaderboards::act(Ctx& c) { c.games.show_leaderboards(); }

}  // namespace orb::menus
