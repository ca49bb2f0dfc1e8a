#include "animals/mover_pantalla.hpp"

#include <algorithm>
#include <cmath>

#include "animals/catalogue.hpp"
#include "animals/grid_cells.hpp"
#include "animals/grid_texts.hpp"
#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "platform/assets/misses.hpp"
#include "run/hud/hud_text.hpp"
#include "state/language.hpp"
#include "state/save_file.hpp"
#include "state/save_keys.hpp"

namespace orb::animals {

namespace {

// The lowest the view's top may go: the page's height less the view's.
double bottom_top(const engine::Engine& eng) {
    return std::max(0.0, eng.scene_height() - engine::Engine::kViewHeight);
}

// The bar, from the view's top: the title, then the balance row, four counters across the
// view, each after the block of its colour; a dark rule at the bar's foot.
constexpr double kTitleTop = 12;
constexpr double kBalanceMiddle = 64;
constexpr double kBalanceFirstX = 50;
constexpr double kBalanceStep = 120;
constexpr double kBalanceBlockLeft = 24;
constexpr double kRule = 3;
const render::Color kRuleInk = render::Color::hex(0x0B0F2A);

}  // namespace

void MoverPantalla::on_create(Ctx& c) {
    // Over the cells and their drawers: the page scrolls under the bar.
    depth = layer::kHud;
    // The selection, the pixel counters and the games played as stored, the way the player's
    // animal and the animals screen read them: the grid may open before any scene has read
    // them. The cells, created next, mark the current animal and count the games of their
    // conditions; the counters make the balance in the bar.
    {
        auto f = c.save.open();
        c.st.personaje = clamp_number(f.read(state::keys::kSelectedAnimal));
        c.st.partidas = f.read(state::keys::kGamesPlayed);
        for (int colour = 0; colour < 4; ++colour) pixel_counter(c.st, colour) = f.read(pixel_key(colour));
    }
    scroll = false;
    momentum = 0;
    scrolldir = 0;
    usemomentum = true;
    contar = 0;
    arrastre = false;
}

void MoverPantalla::on_global_press(Ctx& c, double px, double py) {
    pressed_ = true;
    press_x_ = px - c.eng().view_x;
    press_y_ = py - c.eng().view_y;
    // A finger put down on a gliding page means "stop there", never "choose this": the
    // glide ends at once and the touch is no tap.
    arrastre = usemomentum && momentum > 0;
    if (arrastre) momentum = 0;
}

void MoverPantalla::on_global_release(Ctx&, double, double) { released_ = true; }

bool MoverPantalla::wandered(const Ctx& c, double px, double py) const {
    return std::hypot(px - c.eng().view_x - press_x_, py - c.eng().view_y - press_y_) > engine::kTapSlop;
}

bool MoverPantalla::is_tap(const Ctx& c, double px, double py) const {
    // Measured on the view, not the page: the page follows the finger, so a flick comes up
    // over the same cell of the page it went down on.
    return !arrastre && contar <= kTapFrames && !wandered(c, px, py);
}

void MoverPantalla::on_step(Ctx& c) {
    engine::Engine& eng = c.eng();
    // The finger's height in view units: the pointer as the engine reports it in the scene,
    // less the view's top. Device pixels would not do: on a scaled or letterboxed screen the
    // page would then run ahead of the finger or lag behind it.
    const double touch = eng.pointer_y() - eng.view_y;
    if (eng.pointer_down() && wandered(c, eng.pointer_x(), eng.pointer_y())) arrastre = true;
    if (scroll) {
        // A second finger that lands during a drag takes the page over where it lands, as a
        // touch of its own: the page does not leap to it, and it can still tap.
        if (pressed_) {
            prevy = touch;
            contar = 0;
        } else {
            ++contar;
        }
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
    const engine::Engine& eng = c.eng();
    const double top = eng.view_y;
    const double width = engine::Engine::kViewWidth;
    // The bar hides the cells scrolled under it, in the sky's own colour.
    p.rect(0, top, width, top + kBarBottom - kRule, eng.background);
    p.rect(0, top + kBarBottom - kRule, width, top + kBarBottom, kRuleInk);
    p.text("fuente2", width / 2, top + kTitleTop, state::pick(c.st, grid_texts::kTitle), render::Align::Center);
    // The four pixel counters, each after the block of its colour: what the cells' prices
    // are paid from, in view wherever the page stands.
    const assets::Sprite* block = assets::use_sprite("a_esquivar");
    const double text_top = run::text_top_for_middle("fuente_3", top + kBalanceMiddle);
    for (int colour = 0; colour < 4; ++colour) {
        const double mx = kBalanceFirstX + kBalanceStep * colour;
        p.sprite(block, colour, mx - kBalanceBlockLeft, top + kBalanceMiddle);
        const double held = std::max(0.0, std::floor(pixel_counter(c.st, colour)));
        p.text("fuente_3", mx, text_top, state::number_text(held), render::Align::Left);
    }
}

}  // namespace orb::animals
