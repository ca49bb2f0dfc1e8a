/*
 * Turns the button's action into one show_achievements call on the context's games object.
 */
#include "services/achievements.hpp"

#include "context/ctx.hpp"

namespace orb::services {

void Achievements::act(Ctx& c) { c.games.show_achievements(); }

}  // namespace orb::services
