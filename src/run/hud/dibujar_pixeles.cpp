#include "run/hud/dibujar_pixeles.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

namespace {

// The panel's icons are the ordinary block at two art pixels a unit of three, so each count
// clears its icon while the art stays crisp.
constexpr double kIconScale = 2.0 / 3.0;

}  // namespace

void DibujarPixeles::on_create(Ctx&) {
    depth = layer::kHud;
    icon_ = assets::use_sprite("a_esquivar");
}

namespace {

std::array<std::string, 4> panel_lines(const std::array<double, 4>& counts) {
    std::array<std::string, 4> out;
    for (std::size_t i = 0; i < 4; ++i) out[i] = "  " + whole_number(counts[i]);
    return out;
}

}  // namespace

std::array<std::string, 4> DibujarPixeles::lineas(const Ctx& c) const {
    return panel_lines({c.st.pazul, c.st.pamarillo, c.st.projo, c.st.pnegro});
}

void DibujarPixeles::on_draw(const Ctx& c, engine::Painter& p) const {
    draw_pixel_panel(p, icon_, {c.st.pazul, c.st.pamarillo, c.st.projo, c.st.pnegro});
}

void draw_pixel_panel(engine::Painter& p, const assets::Sprite* icon, const std::array<double, 4>& counts) {
    const auto lines = panel_lines(counts);
    for (int i = 0; i < 4; ++i) {
        const double row = 50.0 * i;
        p.sprite(icon, i, 50, 50 + row, kIconScale, kIconScale);
        p.text("fuente_3", 50, 20 + row, lines[static_cast<std::size_t>(i)], render::Align::Left,
               kTextWhite, 1);
    }
}

}  // namespace orb::run
