/*
 * Opens `select_personaje`; creation sets `last_room_main` to 1 and closes the gap when the games
 * service is unavailable.
 */
#include "menus/goto_shop.hpp"

#include "context/ctx.hpp"
#include "menus/layout.hpp"

namespace orb::menus {

void GotoShop::on_create(Ctx& c) {
    PushButton::on_create(c);
    c.st.last_room_main = 1;
    if (!c.games.available()) y -= kCloseUp;
}

void GotoShop::act(Ctx& c) { c.eng().goto_scene("select_personaje"); }

}  // namespace orb::menus
