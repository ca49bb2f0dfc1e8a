/*
 * Zeroes `last_room_main` as soon as the button is created, not when it is pressed.
 */
#include "menus/selectpersonaje.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void Selectpersonaje::on_create(Ctx& c) {
    PushButton::on_create(c);
    c.st.last_room_main = 0;
}

void Selectpersonaje::act(Ctx& c) { c.eng().goto_scene("select_personaje"); }

}  // namespace orb::menus
