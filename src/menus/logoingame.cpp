#include "menus/logoingame.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/menu_text.hpp"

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
    // The English labels start with two blanks: they clear the icon on the button's left.
    if (c.games.available()) {
        label_each(c, p, "achievements", pick(c, "Logros", "  Achievements"));
        label_each(c, p, "leaderboards", pick(c, "Récords", "  Leaderboards"));
    }
    label_each(c, p, "goto_shop", pick(c, "Animales", "  Animals"));
    label_each(c, p, "conf", pick(c, "Opciones", "  Options"));
}

}  // namespace orb::menus
