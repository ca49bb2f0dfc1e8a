// Start-up: what the splash does while the logo shows, and where it leads afterwards.
#pragma once

#include <string_view>

namespace orb {
struct Ctx;
}

namespace orb::state {

// Loads the basic state from the save file once per process: total score, the one-time
// experience migration of old saves, animal 1's unlock, the level table and level, the sound
// setting; turns power saving on; resets the remembered origin and the language switches.
void load_basic_state(Ctx& c);

// Where the splash leads: the language scene while no language is stored, else the menu.
// Reads the stored language into the game state.
std::string_view startup_route(Ctx& c);

}  // namespace orb::state
