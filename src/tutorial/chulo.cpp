/*
 * Switches to the menu scene when the base button acts.
 */
#include "tutorial/chulo.hpp"

#include "context/ctx.hpp"

namespace orb::tutorial {

void Chulo::act(Ctx& c) { c.eng().goto_scene("Men_"); }

}  // namespace orb::tutorial
