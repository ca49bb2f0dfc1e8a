// The game's state as JSON, for the headless runner's --state file and the web page's test
// hooks: one writer, so every frontend reports the same fields the same way.
//
//   {"frame": N, "scene": NAME,
//    "state": {every game-state field by its name},
//    "animal": {"x", "y", "vspeed", "doblesalto"} of the run's animal, or null,
//    "counts": {kind: live entities of that kind},
//    "entities": [{"kind", "x", "y", "frame", "depth", "visible", "bbox"}, ...]}
//
// `bbox` is [left, top, right, bottom] in scene units, or null for an entity with no shape.
#pragma once

#include <string>

namespace orb {

class Game;

std::string state_json(Game& game);

}  // namespace orb
