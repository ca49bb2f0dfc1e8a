/*
 * Goes one scene back without naming it, so the scene order decides.
 */
#include "menus/goto_menu.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void GotoMenu::act(Ctx& c) { c.eng().goto_previous_scene(); }

}  // namespace orb::menus
