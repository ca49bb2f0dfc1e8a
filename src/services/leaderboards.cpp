/*
 * Forwards the button's action to the games service, which shows the leaderboards.
 */
#include "services/leaderboards.hpp"

#include "context/ctx.hpp"

namespace orb::services {

void Leaderboards::act(Ctx& c) { c.games.show_leaderboards(); }

}  // namespace orb::services
