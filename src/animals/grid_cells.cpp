/*
 * Finds a cell's price by a linear search of a fixed table, and turns the price's colour into the
 * matching save key and game-state counter.
 */
#include "animals/grid_cells.hpp"

#include <array>

namespace orb::animals {

namespace {

constexpr int kBlue = 0, kYellow = 1, kRed = 2, kBlack = 3;

struct PriceRow {
    int cell;
    PixelPrice price;
};
constexpr std::array<PriceRow, 14> kPrices{{
    {3, {kRed, 20}},     {4, {kBlue, 30}},     {5, {kYellow, 40}},   {6, {kBlack, 50}},
    {7, {kYellow, 60}},  {8, {kBlue, 70}},     {9, {kRed, 80}},      {10, {kBlack, 100}},
    {21, {kRed, 230}},   {22, {kYellow, 240}}, {23, {kBlue, 250}},   {27, {kRed, 400}},
    {28, {kYellow, 400}}, {29, {kBlue, 400}},
}};

}  // namespace

// A cell without a row gives nullopt: 8 costs 70 blue, 11 has no pixel price.
std::optional<PixelPrice> pixel_price(int cell) {
    for (const PriceRow& r : kPrices)
        if (r.cell == cell) return r.price;
    return std::nullopt;
}

const state::SaveKey& pixel_key(int colour) {
    switch (colour) {
        case kBlue: return state::keys::kBluePixels;
        case kYellow: return state::keys::kYellowPixels;
        case kRed: return state::keys::kRedPixels;
        // Black, and also any number outside 0 to 3.
        default: return state::keys::kBlackPixels;
    }
}

double& pixel_counter(state::GameState& s, int colour) {
    switch (colour) {
        case kBlue: return s.pazul;
        case kYellow: return s.pamarillo;
        case kRed: return s.projo;
        default: return s.pnegro;
    }
}

double pixel_counter(const state::GameState& s, int colour) {
    // Without the cast this overload would call itself forever; the counter is only read, then
    // returned by value.
    return pixel_counter(const_cast<state::GameState&>(s), colour);
}

}  // namespace orb::animals
