// The two shop screens' tables: the 18 level buttons of the powers screen and the four
// exchange buttons, each found by the number a button takes from the order it was created
// in; and the reading of what those screens keep in the save file.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/engine/entity.hpp"
#include "state/game_state.hpp"
#include "state/save_file.hpp"

namespace orb::powers {

// --- Powers screen -------------------------------------------------------------------------

struct PowerLevel {
    int power;                     // 1..4
    int level;                     // 1..5
    double price;                  // omniblocks; 0 for level 1, which is always owned
    std::string_view price_label;  // shown while not owned
    std::string_view achievement;  // posted at the purchase and at every later choice
};

inline constexpr std::array<PowerLevel, 18> kPowerLevels{{
    {1, 1, 0, "", ""},
    {1, 2, 100, "100", "power1_level2"},
    {1, 3, 350, "350", "power1_level3"},
    {1, 4, 850, "850", "power1_level4"},
    {1, 5, 1500, "1.5k", "power1_level5"},
    {2, 1, 0, "", ""},
    {2, 2, 100, "100", "power2_level2"},
    {2, 3, 350, "350", "power2_level3"},
    {2, 4, 850, "850", "power2_level4"},
    {2, 5, 1500, "1.5k", "power2_level5"},
    {3, 1, 0, "", ""},
    {3, 2, 50, "50", "power3_level2"},
    {3, 3, 200, "200", "power3_level3"},
    {3, 4, 500, "500", "power3_level4"},
    {3, 5, 800, "800", "power3_level5"},
    {4, 1, 0, "", ""},
    {4, 2, 500, "500", "power4_level2"},
    {4, 3, 1500, "1.5k", "power4_level3"},
}};

// The highest level each power has on the screen: 5, 5, 5 and 3.
inline constexpr std::array<int, 4> kTopLevel{5, 5, 5, 3};

// Posted when every power is at its top level on the screen (powers 1-3 at 5, power 4 at 3):
// once when the screen is built (by its first button, after reading the save) and at once by
// the purchase that completes the set, rather than waiting for the next visit.
inline constexpr std::string_view kAllMaxAchievement = "powers_all_max";

// The row of button number `n` (1 for the first created); none for a number past the table.
std::optional<PowerLevel> power_level(int n);

// The owned and chosen level of power `power` (1..4) in the game state.
double& owned_level(state::GameState& s, int power);
double owned_level(const state::GameState& s, int power);
double& chosen_level(state::GameState& s, int power);

// Reads the four owned levels, the four chosen levels and the omniblocks into the state.
// A damaged value reads as the nearest sound one and is left as it is in the file: an owned
// level within 0..the power's top level, a chosen level that is 0 (level 1) or an owned level
// from 2 up (1, which is never written, reads as 0, and one above the owned level as the
// owned level).
void read_power_levels(state::SaveFile::Access& f, state::GameState& s);

// Every power at its top level, by the owned levels of the state.
bool all_at_top(const state::GameState& s);

// --- Exchange ------------------------------------------------------------------------------

struct ExchangeRate {
    int colour;                    // 0 blue, 1 yellow, 2 red, 3 black
    const state::SaveKey* counter;  // the colour's pixel key
    double rate;                   // pixels for one omniblock
    std::string_view label;        // the label's text; the blanks clear the block beside it
    std::string_view floating;     // the rising text of one exchange
    double sign;                   // the rising text's icon: the colour's block
};

inline constexpr std::array<ExchangeRate, 4> kExchangeRates{{
    {0, &state::keys::kBluePixels, 10, "   10", "- 10", 1},
    {1, &state::keys::kYellowPixels, 10, "   10", "- 10", 2},
    {2, &state::keys::kRedPixels, 10, "   10", "- 10", 3},
    {3, &state::keys::kBlackPixels, 5, "   5", "- 5", 4},
}};

std::optional<ExchangeRate> exchange_rate(int n);

// Reads the four pixel counters and the omniblocks into the state, as they are stored.
void read_exchange(state::SaveFile::Access& f, state::GameState& s);

// A shop button's first act: it makes its own label where it stands and takes as its number
// the count of labels then in the scene, so the layout's creation order numbers the buttons.
int make_label_and_number(Ctx& c, const engine::Entity& button);

}  // namespace orb::powers
