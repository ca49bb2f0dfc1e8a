/*
 * Opens `config`; creation notes in `moved` whether y was raised, so the old place can be worked
 * out.
 */
#include "menus/conf.hpp"

#include "context/ctx.hpp"
#include "menus/layout.hpp"

namespace orb::menus {

void Conf::on_create(Ctx& c) {
    PushButton::on_create(c);
    moved = !c.games.available();
    if (moved) y -= kCloseUp;
}

void Conf::act(Ctx& c) { c.eng().goto_scene("config"); }

}  // namespace orb::menus
