// The kinds of the screens outside the run: push buttons, flags, the main menu, the
// options, the shop hub and the run's own buttons.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::menus {

void add_menu_kinds(engine::KindTable& t);

}  // namespace orb::menus
