// The games-service buttons of the main menu.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::services {

void add_service_kinds(engine::KindTable& t);

}  // namespace orb::services
