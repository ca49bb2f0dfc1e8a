// The animal grid for tests: the real game opened on the grid with a save of its own, cells
// found by number, brought into view and tapped, and the view's top.
#pragma once

#include <algorithm>
#include <string>

#include "animals/escogerpersonaje.hpp"
#include "animals/mover_pantalla.hpp"
#include "menus/menu_fixture.hpp"
#include "platform/store/base64.hpp"

namespace orb::testing {

// A save with a language, the given unlock flags and pixel counters (encoded as the game
// keeps them), and anything more.
inline std::string grid_save(std::initializer_list<int> unlocked, int blue = 0, int yellow = 0, int red = 0,
                             int black = 0, std::string_view more = "") {
    std::string s = "[desbloqueado]\n";
    for (int n : unlocked) s += std::to_string(n) + "=\"1\"\n";
    s += "[pixeles]\n";
    const auto enc = [](int v) { return "\"" + store::base64_encode(std::to_string(v)) + "\"\n"; };
    s += "azul=" + enc(blue) + "amarillo=" + enc(yellow) + "rojo=" + enc(red) + "negro=" + enc(black);
    return save_with_language(2, s + std::string(more));
}

class GridRun : public MenuRun {
public:
    explicit GridRun(std::optional<std::string> save = grid_save({1}), std::uint64_t seed = 1)
        : MenuRun("grid_personaje", seed, std::move(save)) {}

    animals::Escogerpersonaje& cell(int numero) {
        for (auto* c : eng().all<animals::Escogerpersonaje>())
            if (c->numero == numero) return *c;
        ADD_FAILURE() << "no cell " << numero;
        throw std::runtime_error("missing cell");
    }
    animals::MoverPantalla& scroller() { return *eng().first<animals::MoverPantalla>(); }
    double top() { return eng().view_y; }
    double lowest_top() { return eng().scene_height() - engine::Engine::kViewHeight; }

    // Scrolls (by setting the view, as a finger would leave it) so the cell stands in the
    // middle of the view, within the page.
    void bring_into_view(int numero) {
        eng().view_y = std::clamp(cell(numero).y - 400, 0.0, lowest_top());
    }
    std::pair<double, double> on_cell(int numero) { return middle(cell(numero)); }
    void tap_cell(int numero) {
        bring_into_view(numero);
        const auto [x, y] = on_cell(numero);
        tap(x, y);
    }
};

// A column of the page between two columns of cells, where a drag starts on no cell.
inline constexpr double kGapX = 160;

}  // namespace orb::testing
