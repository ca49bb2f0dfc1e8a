// The game's state as JSON, for the headless runner's --state file and the web page's test
// hooks: one writer, so every frontend reports the same fields the same way.
//
//   {"frame": N, "scene": NAME,
//    "state": {every game-state field by its name},
//    "animal": {"x", "y", "vspeed", "doblesalto"} of the run's animal, or null,
//    "lan": {"client", "server", "mirror"}, in the LAN test scenes only (each null where absent),
//    "counts": {kind: live entities of that kind},
//    "entities": [{"kind", "x", "y", "frame", "depth", "visible", "bbox"}, ...],
//    "misses": [{"what", "name", "count"}, ...],
//    "games": {"available", "sign_in_state", "calls": [{"op", "key", "value"}, ...]},
//    "last_url": the last address opened, or null before any (or where the device keeps none)}
//
// `calls` are the most recent 32 calls the game made to the games service, oldest first.
//
// `bbox` is [left, top, right, bottom] in scene units, or null for an entity with no shape.
#pragma once

#include <string>

namespace orb {

class Game;

std::string state_json(Game& game);

}  // namespace orb
