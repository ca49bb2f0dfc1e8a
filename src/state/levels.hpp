// Experience levels: the 52-entry threshold table and the level of an experience.
#pragma once

#include <array>

namespace orb::state {

constexpr int kMaxLevel = 50;

// Entry k is the experience needed for level k. Entry 0 is 0, the first step is 1000 and
// every further step is the previous one times 6/5, rounded down; entry 51 is an end marker.
std::array<double, 52> level_table();

// The greatest level 0..50 whose threshold is not above the experience.
int level_for(const std::array<double, 52>& table, double expe);

// The frame 0..9 of the level progress bar for a level below 50.
int progress_frame(const std::array<double, 52>& table, int level, double expe);

}  // namespace orb::state
