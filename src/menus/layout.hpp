// The main menu's layout rule: without the games service its buttons for achievements and
// leaderboards stay dark, and what stands below them moves up into their place.
#pragma once

namespace orb::menus {

inline constexpr double kCloseUp = 160;  // two button rows

}  // namespace orb::menus
