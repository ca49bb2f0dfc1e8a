// What the cells of the animal grid sell, by cell number (1 to 39, the catalogue number of
// the animal the cell gives): the pixel prices, and the counters they are paid from.
#pragma once

#include <optional>

#include "state/game_state.hpp"
#include "state/save_keys.hpp"

namespace orb::animals {

inline constexpr int kGridCells = 39;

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

}  // namespace orb::animals
