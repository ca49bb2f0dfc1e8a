// The LAN test link's entity kinds.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::net {

void add_net_kinds(engine::KindTable& t);

}  // namespace orb::net
