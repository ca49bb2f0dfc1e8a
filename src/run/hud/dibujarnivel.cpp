#include "run/hud/dibujarnivel.hpp"

#include "context/ctx.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

void Dibujarnivel::on_create(Ctx&) { depth = kHudDepth; }

void Dibujarnivel::on_draw(Ctx& c, engine::Painter& p) {
    linea = (state::spanish_first(c.st) ? "Nivel: " : "Level: ") + whole_number(c.st.nivel);
    p.text("fuente_3", x, y, linea, render::Align::Right, kTextWhite, 1);
}

}  // namespace orb::run
