#include "menus/texto_inicio.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/conf.hpp"
#include "menus/layout.hpp"
#include "menus/menu_text.hpp"
#include "menus/texts.hpp"

namespace orb::menus {

namespace {

constexpr double kTextBelow = 85;
constexpr double kHintBelow = 105;

}  // namespace

void TextoInicio::on_create(Ctx& c) {
    depth = layer::kLabels;
    visible = false;  // the hand's first frame is before the tap; the text comes with it
    const Conf* conf = c.eng().first<Conf>();
    if (!conf) return;
    // From the options button as it stood before closing up: the hand makes that move
    // itself when the service is missing.
    const double top = top_of(*conf) + (conf->moved ? kCloseUp : 0);
    // The hand's own origin is its middle; its top edge is what stands 105 below, so it
    // hangs under the text instead of over it.
    double half = 0;
    if (const assets::Sprite* s = assets::use_sprite("touch")) half = s->origin_y * s->scale;
    const double mid = c.eng().view_x + engine::Engine::kViewWidth / 2;
    if (engine::Entity* t = c.eng().create("touch", mid, top + kHintBelow + half)) hint = t->handle();
}

void TextoInicio::on_step(Ctx& c) {
    if (!c.eng().exists("leaderboards")) {
        c.eng().destroy(*this);
        return;
    }
    if (const engine::Entity* t = c.eng().get(hint)) {
        if (t->frame_index() == 1) visible = true;
        if (t->frame_index() == 3) visible = false;
    }
}

void TextoInicio::on_draw(const Ctx& c, engine::Painter& p) const {
    if (!c.eng().exists("conf")) return;
    label_each(c, p, "conf", state::pick(c.st, texts::kTapTheScreen), "fuente_3", kTextBelow);
}

}  // namespace orb::menus
