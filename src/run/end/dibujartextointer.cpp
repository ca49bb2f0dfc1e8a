#include "run/end/dibujartextointer.hpp"

#include "context/ctx.hpp"
#include "run/end/layout.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::run {

void Dibujartextointer::on_create(Ctx& c) {
    depth = kGameOverTextDepth;
    c.st.textointer = state::english_first(c.st) ? " Tap the screen \nto restart" : " Toca la pantalla \npara reiniciar";
}

void Dibujartextointer::on_draw(Ctx& c, engine::Painter& p) {
    // The tap icon's frames 0-2 tap and 3-5 rest: the line shows from 1 and hides from 3,
    // following the frame the icon is drawn with in this same picture.
    if (const engine::Entity* icon = c.eng().first("touch")) {
        const int f = icon->frame_index();
        if (f == 1) shown = true;
        if (f == 3) shown = false;
    }
    if (shown) p.text("fuente_3", x, y, c.st.textointer, render::Align::Center, kTextWhite, 1);
}

}  // namespace orb::run
