// What the end of a run books, whichever way it ends: by a death, whose remains book it and
// then cash the pixels in, or by leaving the run scene while the animal still stands, which
// books it on the spot and keeps the pixels as they are for the shop.
#pragma once

#include <vector>

#include "context/ctx.hpp"

namespace orb::run {

enum class RunEnd { Death, Left };

// What the game-over screen tells of a booked result.
struct RunResult {
    bool new_best = false;      // the score beat the best
    std::vector<int> unlocked;  // animals not held before, in the catalogue's order
};

// The result: the balance submitted to its leaderboard, the score added to the total, then
// in one access to the file the deaths (a death only), the animal in play (a glitch block may
// have changed it), the unlocks by games played, score and level with their achievements, the
// best score, the total and the balance.
RunResult book_result(Ctx& c, RunEnd how);

// What the run leaves in the stock: the total, the balance and the four pixel counters
// (which reach the file only here), and the score submitted to its leaderboard.
void book_stock(Ctx& c);

}  // namespace orb::run
