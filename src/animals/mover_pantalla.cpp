#include "animals/mover_pantalla.hpp"

#include <algorithm>
#include <cmath>

#include "animals/catalogue.hpp"
#include "animals/grid_texts.hpp"
#include "context/ctx.hpp"
#include "state/language.hpp"
#include "state/save_keys.hpp"

namespace orb::animals {

namespace {

// The lowest the view's top may go: the page's height less the view's.
double bottom_top(const engine::Engine& eng) {
    return std::max(0.0, eng.scene_height() - engine::Engine::kViewHeight);
}

constexpr double kTitleY = 28;

}  // namespace

void MoverPantalla::on_create(Ctx& c) {
    // The selection as stored, the way the player's animal reads it: the grid may open
    // before any scene has read it, and the cells, created next, mark the current animal.
    c.st.personaje = clamp_number(c.save.open().read(state::keys::kSelectedAnimal));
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
}

}  // namespace orb::animals
