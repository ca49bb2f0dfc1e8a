/*
 * Leads to the scene `omni_room` when it acts.
 */
#include "menus/omni.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void Omni::act(Ctx& c) { c.eng().goto_scene("omni_room"); }

}  // namespace orb::menus
