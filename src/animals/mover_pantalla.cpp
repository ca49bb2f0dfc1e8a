#include "animals/mover_pantalla.hpp"

#include <algorithm>
#include <cmath>

#include "animals/catalogue.hpp"
#include "animals/grid_cells.hpp"
#include "animals/grid_texts.hpp"
#include "context/ctx.hpp"
#include "platform/assets/misses.hpp"
#include "state/language.hpp"
#include "state/save_file.hpp"
#include "state/save_keys.hpp"

namespace orb::animals {

namespace {

// The lowest the view's top may go: the page's height less the view's.
double bottom_top(const engine::Engine& eng) {
    return std::max(0.0, eng.scene_height() - engine::Engine::kViewHeight);
}

constexpr double kTitleY = 20;
// The balance row: four counters across the page, each with its block on its left.
constexpr double kBalanceY = 78;
constexpr double kBalanceFirstX = 50;
constexpr double kBalanceStep = 120;
constexpr double kBalanceBlockLeft = 24;
constexpr double kBalanceTextAbove = 13;

}  // namespace

void MoverPantalla::on_create(Ctx& c) {
    // The selection and the pixel counters as stored, the way the player's animal reads
    // them: the grid may open before any scene has read them. The cells, created next, mark
    // the current animal; the counters make the balance at the page's top.
    {
        auto f = c.save.open();
        c.st.personaje = clamp_number(f.read(state::keys::kSelectedAnimal));
        for (int colour = 0; colour < 4; ++colour) pixel_counter(c.st, colour) = f.read(pixel_key(colour));
    }
    scroll = false;
    momentum = 0;
    scrolldir = 0;
    usemomentum = true;
    contar = 0;
}

void MoverPantalla::on_global_press(Ctx&, double, double) { pressed_ = true; }
void MoverPantalla::on_global_release(Ctx&, double, double) { released_ = true; }

void MoverPantalla::on_step(Ctx& c) {
    engine::Engine& eng = c.eng();
    // The finger's height in view units: the pointer as the engine reports it in the scene,
    // less the view's top. Device pixels would not do: on a scaled or letterboxed screen the
    // page would then run ahead of the finger or lag behind it.
    const double touch = eng.pointer_y() - eng.view_y;
    if (scroll) {
        ++contar;
        if (eng.pointer_down()) {
            const double moved = touch - prevy;
            double top = eng.view_y - moved;
            if (usemomentum) {
                momentum = std::round(std::abs(moved) / 2);
                scrolldir = moved > 0 ? 0 : 1;
            }
            top = std::min(std::max(top, 0.0), bottom_top(eng));
            eng.view_y = top;
            prevy = touch;
        }
        if (released_) {
            prevy = 0;
            scroll = false;
        }
    } else {
        if (pressed_) {
            scroll = true;
            prevy = touch;
        }
        if (usemomentum && momentum > 0) {
            double top;
            if (scrolldir == 0) {
                top = eng.view_y - momentum;
                if (top <= 0) {
                    top = 0;
                    momentum = 0;
                }
            } else {
                top = eng.view_y + momentum;
                if (top >= bottom_top(eng)) {
                    top = bottom_top(eng);
                    momentum = 0;
                }
            }
            eng.view_y = top;
            if (momentum > 0) momentum -= 1;
        }
        contar = 0;
    }
    pressed_ = released_ = false;
}

void MoverPantalla::on_draw(const Ctx& c, engine::Painter& p) const {
    p.text("fuente2", engine::Engine::kViewWidth / 2, kTitleY, state::pick(c.st, grid_texts::kTitle),
           render::Align::Center);
    // The four pixel counters under the title, each after the block of its colour: what the
    // cells' prices are paid from.
    const assets::Sprite* block = assets::use_sprite("a_esquivar");
    for (int colour = 0; colour < 4; ++colour) {
        const double mx = kBalanceFirstX + kBalanceStep * colour;
        p.sprite(block, colour, mx - kBalanceBlockLeft, kBalanceY);
        const double held = std::max(0.0, std::floor(pixel_counter(c.st, colour)));
        p.text("fuente_3", mx, kBalanceY - kBalanceTextAbove, state::number_text(held), render::Align::Left);
    }
}

}  // namespace orb::animals
