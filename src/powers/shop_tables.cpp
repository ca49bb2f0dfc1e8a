/*
 * Finds shop rows by button number and brings saved levels and counters into the game state. A
 * button takes its number from make_label_and_number, and power_level or exchange_rate turns it
 * into a row. The accessors map a power to its state field, which read_power_levels fills and
 * all_at_top compares with the top levels.
 */
#include "powers/shop_tables.hpp"

#include <algorithm>
#include <cmath>

#include "animals/grid_cells.hpp"
#include "context/ctx.hpp"

namespace orb::powers {

namespace {

using state::keys::kPowerBought;
using state::keys::kPowerChosen;

// A whole level within [0, top]; what is not a number at all reads as 0.
double sound_level(double v, double top) {
    // std::clamp would let NaN through, so it is caught first; infinity also reads as 0, not as
    // the top.
    if (!std::isfinite(v)) return 0;
    return std::clamp(std::round(v), 0.0, top);
}

}  // namespace

std::optional<PowerLevel> power_level(int n) {
    // Tested before the cast, as n = 0 would wrap to a huge index. Button 6 gets index 5, power 2
    // at level 1.
    if (n < 1 || n > static_cast<int>(kPowerLevels.size())) return std::nullopt;
    return kPowerLevels[static_cast<std::size_t>(n - 1)];
}

double& owned_level(state::GameState& s, int power) {
    switch (power) {
        case 1: return s.poderdes1;
        case 2: return s.poderdes2;
        case 3: return s.poderdes3;
        default: return s.poderdes4;
    }
}

double owned_level(const state::GameState& s, int power) {
    return owned_level(const_cast<state::GameState&>(s), power);
}

double& chosen_level(state::GameState& s, int power) {
    switch (power) {
        case 1: return s.poderact1;
        case 2: return s.poderact2;
        case 3: return s.poderact3;
        default: return s.poderact4;
    }
}

void read_power_levels(state::SaveFile::Access& f, state::GameState& s) {
    for (int n = 1; n <= 4; ++n) {
        const double top = kTopLevel[static_cast<std::size_t>(n - 1)];
        const double owned = sound_level(f.read(kPowerBought, n), top);
        double chosen = std::min(sound_level(f.read(kPowerChosen, n), top), owned);
        // Level 1 is held as 0. Owned 3 with a saved choice of 5 gives 3; a choice of 1 gives 0.
        if (chosen <= 1) chosen = 0;
        owned_level(s, n) = owned;
        chosen_level(s, n) = chosen;
    }
    s.pomni = f.read(state::keys::kOmniblocks);
}

bool all_at_top(const state::GameState& s) {
    for (int n = 1; n <= 4; ++n)
        if (owned_level(s, n) < kTopLevel[static_cast<std::size_t>(n - 1)]) return false;
    return true;
}

std::optional<ExchangeRate> exchange_rate(int n) {
    if (n < 1 || n > static_cast<int>(kExchangeRates.size())) return std::nullopt;
    return kExchangeRates[static_cast<std::size_t>(n - 1)];
}

void read_exchange(state::SaveFile::Access& f, state::GameState& s) {
    for (const ExchangeRate& r : kExchangeRates) animals::pixel_counter(s, r.colour) = f.read(*r.counter);
    s.pomni = f.read(state::keys::kOmniblocks);
}

int make_label_and_number(Ctx& c, const engine::Entity& button) {
    // Created before the count so that it includes itself: the first button gets 1, not 0.
    c.eng().create("dibujar_omni", button.x, button.y);
    return c.eng().count("dibujar_omni");
}

}  // namespace orb::powers
