/*
 * Shows the title as a still frame chosen by language, then draws the button labels after it. The
 * frame is chosen again each step, so it follows a language change in the state.
 */
#include "menus/logoingame.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/menu_text.hpp"
#include "menus/texts.hpp"

namespace orb::menus {

namespace {

int look(const Ctx& c) { return state::spanish_first(c.st) ? 0 : 1; }

}  // namespace

void Logoingame::on_create(Ctx& c) {
    set_sprite(kKind);
    frame_speed = 0;
    frame = look(c);
    depth = layer::kLabels;
}

void Logoingame::on_step(Ctx& c) { frame = look(c); }

void Logoingame::on_draw(const Ctx& c, engine::Painter& p) const {
    p.self(*this);
    if (c.games.available()) {
        label_each(c, p, "achievements", state::pick(c.st, texts::kAchievements));
        label_each(c, p, "leaderboards", state::pick(c.st, texts::kLeaderboards));
    }
    // Buttons are found by kind name; a label whose button isn't in the scene is not drawn.
    label_each(c, p, "goto_shop", state::pick(c.st, texts::kMenuAnimals));
    label_each(c, p, "conf", state::pick(c.st, texts::kMenuOptions));
}

}  // namespace orb::menus
