#include "menus/tutostart.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void Tutostart::on_create(Ctx& c) {
    PushButton::on_create(c);
    leido = c.save.open().read_plain("Juego", "Tutorial", 0);
}

void Tutostart::act(Ctx& c) {
    c.save.open().write_plain("Juego", "Tutorial", leido == 1 ? 0 : 1);
    c.eng().goto_scene("r_tutorial");
}

}  // namespace orb::menus
