#include "run/hud/dibujar_exp_conflores.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

void DibujarExpConflores::on_create(Ctx&) {
    depth = layer::kFloatingText;
    flower_ = assets::use_sprite("margarita");
    // Off to the right, clear of the gain texts of the same moment.
    start_life(100, 0);
}

void DibujarExpConflores::on_draw(const Ctx& c, engine::Painter& p) const {
    const double a = draw_alpha();
    const double fy = y + 38;
    p.sprite(flower_, 0, x + 10, fy, 1, 1, 0, a);
    // The text's top is the text's own point, above the flower, so the two read as a pair
    // rising together.
    p.text("fuente2", x - 20, y, linea(c), render::Align::Right, kTextWhite, a);
}

std::string DibujarExpConflores::linea(const Ctx& c) const { return "EXP x" + whole_number(c.st.lvlexp); }

}  // namespace orb::run
