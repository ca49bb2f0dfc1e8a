// The start-up scene's kinds.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::state {

void add_state_kinds(engine::KindTable& t);

}  // namespace orb::state
