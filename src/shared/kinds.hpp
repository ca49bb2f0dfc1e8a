// Kinds that the run and the menus share: stars, the menu's ground, debris, the tap hint and
// the omniblock icon.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::shared {

void add_shared_kinds(engine::KindTable& t);

}  // namespace orb::shared
