// Where the game-over controls and texts of the end of a run stand.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::run {

// Where the game-over buttons stand (their left edge is the view's).
inline constexpr double kMenuButtonY = 640;
inline constexpr double kAnimalsButtonY = 720;

}  // namespace orb::run
