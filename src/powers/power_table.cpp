#include "powers/power_table.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace orb::powers {

namespace {

// Per power: how many levels it has in a run, then its row of each table from level 1 up.
struct PowerRow {
    int levels;
    std::array<int, 5> cost;      // omniblocks for one use
    std::array<int, 5> duration;  // charges (power 1) or ticks (powers 2 to 4)
};

constexpr std::array<PowerRow, kPowerCount> kPowers{{
    {3, {5, 10, 20, 0, 0}, {1, 2, 3, 0, 0}},
    {5, {5, 8, 11, 15, 20}, {2, 4, 6, 8, 10}},
    {5, {6, 12, 18, 24, 30}, {7, 9, 11, 13, 15}},
    {5, {6, 12, 18, 24, 30}, {7, 9, 11, 13, 15}},
}};

const PowerRow& row(int n) { return kPowers[static_cast<std::size_t>(std::clamp(n, 1, kPowerCount) - 1)]; }

}  // namespace

int table_level(int n, double level) {
    if (!(level >= 1)) return 1;  // 0, negatives and NaN
    return static_cast<int>(std::min<double>(std::floor(level), row(n).levels));
}

double level_in_use(const state::GameState& s, int n) {
    switch (n) {
        case 1: return s.poderact1;
        case 2: return s.poderact2;
        case 3: return s.poderact3;
        default: return s.poderact4;
    }
}

int cost(int n, double level) { return row(n).cost[static_cast<std::size_t>(table_level(n, level) - 1)]; }

int duration(int n, double level) {
    return row(n).duration[static_cast<std::size_t>(table_level(n, level) - 1)];
}

}  // namespace orb::powers
