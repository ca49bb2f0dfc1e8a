#include "run/hud/dibujar_puntajeconcuadros.hpp"

#include <cmath>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

namespace {

constexpr double kShimmerSpeed = 0.3;  // as the HUD's omniblock icon

}  // namespace

void DibujarPuntajeconcuadros::on_create(Ctx& c) {
    depth = layer::kFloatingText;
    block_ = assets::use_sprite("a_esquivar");
    omni_ = assets::use_sprite("a_esquivar_3");
    const std::string_view scene = c.eng().scene();
    if (scene == "r_tutorial") {
        // The tutorial's animal sets neither text nor icon: it only ever gains one omniblock.
        pb = std::string(1, '1');
        pc = 5;
    } else {
        pb = c.st.pb;
        pc = c.st.pc;
    }
    if (const engine::Entity* icon = c.eng().first("omnib")) {
        icono_frame = icon->frame;
        if (icon->sprite) omni_ = icon->sprite;
    }
    if (scene == "select_personaje") {
        // There the purchase text rises from the animal's portrait, well above the button.
        start_life(0, -200);
    } else {
        const double dx = random_shift(c);
        const double dy = random_shift(c);
        start_life(dx, dy);
    }
}

void DibujarPuntajeconcuadros::on_step(Ctx& c) {
    FloatingText::on_step(c);
    if (omni_ && omni_->frame_count > 0) {
        icono_frame = std::fmod(icono_frame + kShimmerSpeed, omni_->frame_count);
    }
}

void DibujarPuntajeconcuadros::on_draw(const Ctx&, engine::Painter& p) const {
    const double a = draw_alpha();
    const int code = static_cast<int>(std::lround(pc));
    const assets::Sprite* icon = nullptr;
    double frame = 0, ix = x, iy = y;
    if (code == 1) {
        icon = block_;
        ix = x + 5;
    } else if (code >= 2 && code <= 4) {
        icon = block_;
        frame = code - 1;
        ix = x + 25;
    } else if (code == 5) {
        icon = omni_;
        frame = icono_frame;
        ix = x + 25;
        iy = y + 38;
    }
    p.sprite(icon, frame, ix, iy, 1, 1, 0, a);
    // The text stands at the text's own point, whatever the icon.
    p.text("fuente2", x, y, pb, render::Align::Right, kTextWhite, a);
}

std::string DibujarPuntajeconcuadros::linea(const Ctx&) const { return pb; }

}  // namespace orb::run
