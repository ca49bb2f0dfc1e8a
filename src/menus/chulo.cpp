/*
 * Leads to the scene `Men_` when it acts.
 */
#include "menus/chulo.hpp"

#include "game/ctx.hpp"

namespace orb::menus {

void Chulo::act(Ctx& c) { c.eng().goto_scene("Men_"); }

}  // namespace orb::menus
