// The kinds of the powers screen and the omniblock exchange.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::powers {

void add_power_shop_kinds(engine::KindTable& t);

}  // namespace orb::powers
