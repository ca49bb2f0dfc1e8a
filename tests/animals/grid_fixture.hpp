// The animal grid for tests: the real game opened on the grid with a save of its own, cells
// found by number, brought into view and tapped, the view's top, and whether the picture
// holds a given art where a card draws it.
#pragma once

#include <algorithm>
#include <optional>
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

    // Whether `picture` (drawn with the view where it stands now) holds a sprite's frame
    // drawn at (x, y) in scene units at `scale`, in its own colours or, given one, as a
    // silhouette of that colour: every opaque pixel it puts on an empty canvas shows the same
    // there. (See-through pixels, a fly's wings, take the colour of what lies under them.)
    bool holds(const render::Canvas& picture, const assets::Sprite* s, double frame, double x, double y,
               double scale, std::optional<render::Color> silhouette = std::nullopt) {
        const auto alone = [&](render::Color blank) {
            render::Canvas c;
            c.clear(blank);
            engine::Painter p(c, eng().view_x, eng().view_y);
            if (silhouette)
                p.silhouette(s, frame, x, y, *silhouette, scale, scale);
            else
                p.sprite(s, frame, x, y, scale, scale);
            return c;
        };
        const render::Color blank_a{1, 2, 3, 255}, blank_b{250, 251, 252, 255};
        const render::Canvas a = alone(blank_a), b = alone(blank_b);
        int inked = 0;
        for (int py = 0; py < render::Canvas::kHeight; ++py)
            for (int px = 0; px < render::Canvas::kWidth; ++px) {
                const render::Color ink = a.at(px, py);
                if (ink == blank_a || ink != b.at(px, py)) continue;
                ++inked;
                if (picture.at(px, py) != ink) return false;
            }
        return inked > 0;
    }
    // The same for a text of a font, in white, at (x, y) in scene units.
    bool holds_text(const render::Canvas& picture, std::string_view font, double x, double y, std::string_view text,
                    render::Align align = render::Align::Center) {
        return text_stands(picture, font, x, y, text, align);
    }
};

// A column of the page between two columns of cells, where a drag starts on no cell.
inline constexpr double kGapX = 160;

}  // namespace orb::testing
