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

std::array<std::string, 4> DibujarPixeles::lineas(const Ctx& c) const {
    const std::array<double, 4> counts{c.st.pazul, c.st.pamarillo, c.st.projo, c.st.pnegro};
    std::array<std::string, 4> out;
    for (std::size_t i = 0; i < 4; ++i) out[i] = "  " + whole_number(counts[i]);
    return out;
}

void DibujarPixeles::on_draw(const Ctx& c, engine::Painter& p) const {
    const auto lines = lineas(c);
    for (int i = 0; i < 4; ++i) {
        const double row = 50.0 * i;
        p.sprite(icon_, i, 50, 50 + row, kIconScale, kIconScale);
        p.text("fuente_3", 50, 20 + row, lines[static_cast<std::size_t>(i)], render::Align::Left,
               kTextWhite, 1);
    }
}

}  // namespace orb::run
