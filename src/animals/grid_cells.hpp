// What the cells of the animal grid show and sell, by cell number (1 to 29): the pixel
// prices and the condition drawn on a locked cell.
#pragma once

#include <optional>
#include <string_view>

#include "state/game_state.hpp"
#include "state/save_keys.hpp"

namespace orb::animals {

inline constexpr int kGridCells = 29;
// Only these cells can be bought; the others unlock by their catalogue rule.
inline constexpr int kFirstBuyableCell = 3;
inline constexpr int kLastBuyableCell = 29;

// A price in pixels of one colour (0 blue, 1 yellow, 2 red, 3 black: the block art's frame).
struct PixelPrice {
    int colour;
    int amount;
};
std::optional<PixelPrice> pixel_price(int cell);

// The save key and the game-state counter of a colour's pixels.
const state::SaveKey& pixel_key(int colour);
double& pixel_counter(state::GameState& s, int colour);
double pixel_counter(const state::GameState& s, int colour);

// What a locked cell shows instead of its animal.
enum class Condition { None, Games, Points, Price, Secret };
struct CellCondition {
    Condition kind;
    std::string_view count;  // the shown count of Games and Points
};
CellCondition condition(int cell);

}  // namespace orb::animals
