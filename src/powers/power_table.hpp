// What each power costs and how long it lasts, by the level in use during a run, and the
// level in use itself. One table serves the buttons' availability check, the charge at
// activation and the cost labels.
#pragma once

#include "state/game_state.hpp"

namespace orb::powers {

inline constexpr int kPowerCount = 4;

// A tick of powers 2 to 4 lasts this many frames.
inline constexpr int kTickFrames = 30;

// A blink of the animal has 12 steps. The warning blink after the last tick has its first
// step this soon (the others follow at the animal's blink pace of 8 frames), so the power
// holds 92 frames beyond its ticks.
inline constexpr int kBlinkSteps = 12;
inline constexpr int kWarningFirstStep = 4;

// The level in use of power `n` (1..4) as the tables read it: 0 and 1 are level 1, and a
// value out of the power's range (or not a number) reads as the nearest level it has.
int table_level(int n, double level);

// The level in use of power `n` now (`poderact1` .. `poderact4`).
double level_in_use(const state::GameState& s, int n);

// One use of power `n` at a level, in omniblocks.
int cost(int n, double level);

// What power `n` lasts at a level: charges for power 1, ticks of `kTickFrames` otherwise.
int duration(int n, double level);

}  // namespace orb::powers
