/*
 * Asks the games service to show the achievements when the button acts.
 */
#include "menus/achievements.hpp"

#include "game/ctx.hpp"

namespace orb::menus {

void Achievements::act(Ctx& c) { c.games.show_achievements(); }

}  // namespace orb::menus
