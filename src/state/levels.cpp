#include "state/levels.hpp"

#include <cmath>

namespace orb::state {

std::array<double, 52> level_table() {
    std::array<double, 52> t{};
    long long step = 1000;
    for (int k = 1; k <= kMaxLevel; ++k) {
        if (k > 1) step = step * 6 / 5;
        t[static_cast<std::size_t>(k)] = t[static_cast<std::size_t>(k - 1)] + static_cast<double>(step);
    }
    t[51] = 99999999999.0;
    return t;
}

int level_for(const std::array<double, 52>& table, double expe) {
    int level = 0;
    for (int k = 1; k <= kMaxLevel; ++k)
        if (table[static_cast<std::size_t>(k)] <= expe) level = k;
    return level;
}

int progress_frame(const std::array<double, 52>& table, int level, double expe) {
    if (level >= kMaxLevel) return 9;
    if (level < 0) level = 0;
    const double lo = table[static_cast<std::size_t>(level)];
    const double hi = table[static_cast<std::size_t>(level + 1)];
    const double step = std::floor((hi - lo) / 10);
    if (step <= 0) return 0;
    const double value = 10 - (hi - expe) / step;
    // Where a span is not a multiple of 10 the value dips just below 0 in the first few
    // points of a level; that shows as the empty bar, like the rest of the level's start.
    // Clamped before the conversion: a stored experience far below zero (or a NaN) would
    // otherwise turn into an int out of range.
    if (!(value >= 0)) return 0;
    if (value >= 9) return 9;
    return static_cast<int>(std::floor(value));
}

}  // namespace orb::state
