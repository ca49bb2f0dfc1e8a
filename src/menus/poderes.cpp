/*
 * Leads to the scene `p_room` when it acts.
 */
#include "menus/poderes.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void Poderes::act(Ctx& c) { c.eng().goto_scene("p_room"); }

}  // namespace orb::menus
