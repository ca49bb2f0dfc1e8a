#include "run/end/dibujartextointer.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/hud/hud_text.hpp"
#include "run/texts.hpp"

namespace orb::run {

void Dibujartextointer::on_create(Ctx& c) {
    depth = layer::kGameOverText;
    c.st.textointer = state::pick(c.st, texts::kTapToRestart);
}

void Dibujartextointer::on_step(Ctx& c) {
    if (const engine::Entity* icon = c.eng().first("touch"))
        if (icon->frame_index() >= 3) rested = true;
}

bool Dibujartextointer::shown(const Ctx& c) const {
    // The tap icon's frames 0-2 tap and 3-5 rest: the line shows from frame 1 and hides from
    // frame 3 on, so it is hidden at frame 0 too once the icon has rested. Without an icon it
    // shows.
    const engine::Entity* icon = c.eng().first("touch");
    if (!icon) return true;
    const int f = icon->frame_index();
    return f == 1 || f == 2 || (f == 0 && !rested);
}

void Dibujartextointer::on_draw(const Ctx& c, engine::Painter& p) const {
    if (shown(c)) p.text("fuente_3", x, y, c.st.textointer, render::Align::Center, kTextWhite, 1);
}

}  // namespace orb::run
