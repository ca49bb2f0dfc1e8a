// The game's scenes in their fixed order, and what each does when it starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orb {
struct Ctx;
}

namespace orb::game {

// The scene order. The main menu comes immediately before the run, since the menu moves on
// to the next scene and the game-over menu button goes back to the previous one.
std::vector<std::string> scene_order();

// A scene's set-up: background, stars, re-seeding, power saving and its few save reads.
// Runs once per visit, after the entities of the scene's layout have been created.
void run_scene_setup(Ctx& c, std::string_view scene);

}  // namespace orb::game
