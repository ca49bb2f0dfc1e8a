#include "menus/selectpersonaje.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void Selectpersonaje::on_create(Ctx& c) {
    PushButton::on_create(c);
    c.st.last_room_main = 0;
}

void Selectpersonaje::act(Ctx& c) { c.eng().goto_scene("select_personaje"); }

void Selectpersonaje::on_key(Ctx& c, engine::Key k) {
    if (k == engine::Key::Back) c.eng().goto_scene("Men_");
}

}  // namespace orb::menus
