// One number for the whole of the game's state after a frame, the same on every build that
// played the same frames: a recorded session keeps one per frame, and its replay on another
// build (the browser's recording replayed by the desktop's headless runner) compares them
// frame by frame, so the first frame where the two part is named, not just the last.
//
// It is a 64-bit FNV-1a over the exact bits of: the frame number and the scene; every
// game-state field; where the rules' random generator stands; the view; and every live
// entity but the run's visual effects (as the state JSON leaves them out), in creation order,
// with its kind, position, previous position, speeds, gravity, angle, alpha, scales,
// sprite and mask, frame and frame speed, depth, visibility, solidity, timers and path.
// Drawing, sound, the games service's records and the device play no part, so a page with
// sound and a headless replay without agree. Every NaN counts as one NaN (builds differ in
// the bits they give a NaN).
#pragma once

#include <cstdint>

namespace orb {

class Game;

std::uint64_t state_digest(Game& game);

}  // namespace orb
