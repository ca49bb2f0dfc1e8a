#include "run/hud/dibujar_pixeles.hpp"

#include "context/ctx.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

namespace {

// The panel's icons are the ordinary block at two art pixels a unit of three, so each count
// clears its icon while the art stays crisp.
constexpr double kIconScale = 2.0 / 3.0;

}  // namespace

void DibujarPixeles::on_create(Ctx&) {
    depth = kHudDepth;
    icon_ = assets::sprite("a_esquivar");
}

void DibujarPixeles::on_draw(Ctx& c, engine::Painter& p) {
    const std::array<double, 4> counts{c.st.pazul, c.st.pamarillo, c.st.projo, c.st.pnegro};
    for (int i = 0; i < 4; ++i) {
        const double row = 50.0 * i;
        p.sprite(icon_, i, 50, 50 + row, kIconScale, kIconScale);
        lineas[static_cast<std::size_t>(i)] = "  " + whole_number(counts[static_cast<std::size_t>(i)]);
        p.text("fuente_3", 50, 20 + row, lineas[static_cast<std::size_t>(i)], render::Align::Left,
               kTextWhite, 1);
    }
}

}  // namespace orb::run
