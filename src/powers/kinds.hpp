// Registration of the powers' entity kinds; the one table of the game is put together in
// src/game/kinds.cpp.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::powers {

void add_power_kinds(engine::KindTable& t);  // the four power buttons, the icon, the countdown, the cost labels

}  // namespace orb::powers
