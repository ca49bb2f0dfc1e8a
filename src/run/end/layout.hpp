// Where the game-over controls and texts of the end of a run stand.
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::run {

// Where the game-over buttons stand (their left edge is the view's).
inline constexpr double kMenuButtonY = 640;
inline constexpr double kAnimalsButtonY = 720;
// The share button's middle: left of the planet at the score's height, across from the
// power buttons (from the view's left edge).
inline constexpr double kShareButtonX = 56;
inline constexpr double kShareButtonY = 436;

}  // namespace orb::run
