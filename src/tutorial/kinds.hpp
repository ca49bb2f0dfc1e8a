// The tutorial scene's own kinds.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::tutorial {

void add_tutorial_kinds(engine::KindTable& t);

}  // namespace orb::tutorial
