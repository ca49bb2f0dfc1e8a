/*
 * Builds the level label afresh from the game state at each draw, so it needs no step.
 */
#include "run/hud/dibujarnivel.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"
#include "run/texts.hpp"

namespace orb::run {

void Dibujarnivel::on_create(Ctx&) { depth = layer::kHud; }

std::string Dibujarnivel::linea(const Ctx& c) const {
    // No space is added between the two, so any gap must come with the label text.
    return std::string(state::pick(c.st, texts::kLevel)) + whole_number(c.st.nivel);
}

void Dibujarnivel::on_draw(const Ctx& c, engine::Painter& p) const {
    p.text("fuente_3", x, y, linea(c), render::Align::Right, kTextWhite, 1);
}

}  // namespace orb::run
