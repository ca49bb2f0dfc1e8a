#include "powers/dibujar_textopoder.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "powers/power_table.hpp"
#include "run/hud/hud_text.hpp"
#include "run/player/personaje.hpp"

namespace orb::powers {

namespace {

// The number stands this far below the icon's position.
constexpr double kBelowIcon = 15;

}  // namespace

void DibujarTextopoder::on_create(Ctx& c) {
    depth = layer::kHud;
    const int n = static_cast<int>(c.st.poder);
    if (n >= 2 && n <= kPowerCount) {
        texto = cont = duration(n, level_in_use(c.st, n));
        timer[kTickTimer] = kTickFrames;
    } else if (n == 1) {
        texto = duration(1, level_in_use(c.st, 1));
    }
}

// Without its icon the number has nothing to stand under.
void DibujarTextopoder::on_step(Ctx& c) {
    if (!c.eng().exists("icopoderes")) c.eng().destroy(*this);
}

void DibujarTextopoder::on_timer(Ctx& c, int n) {
    if (n != kTickTimer) return;
    --cont;
    --texto;
    if (cont > 0) {
        timer[kTickTimer] = kTickFrames;
        return;
    }
    // The last tick: the power holds through the animal's warning blink, whose end ends it.
    if (run::Personaje* a = c.eng().first<run::Personaje>()) {
        a->cont = kBlinkSteps;
        a->timer[run::Personaje::kBlinkTimer] = kWarningFirstStep;
    }
    for (engine::Entity* icon : c.eng().all("icopoderes")) icon->visible = false;
    c.eng().destroy_all(kKind);
}

void DibujarTextopoder::on_draw(const Ctx& c, engine::Painter& p) const {
    const engine::Entity* icon = c.eng().first("icopoderes");
    if (!icon) return;
    p.text("fuente_3", icon->x, icon->y + kBelowIcon, run::whole_number(texto), render::Align::Center,
           run::kTextWhite, 1);
}

}  // namespace orb::powers
