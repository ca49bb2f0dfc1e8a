/*
 * Writes the tutorial flag before changing scene: a 1 read at creation becomes 0, any other value
 * 1.
 */
#include "menus/tutostart.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void Tutostart::on_create(Ctx& c) {
    PushButton::on_create(c);
    leido = c.save.open().read(state::keys::kTutorialSeen);
}

void Tutostart::act(Ctx& c) {
    c.save.open().write(state::keys::kTutorialSeen, leido == 1 ? 0 : 1);
    c.eng().goto_scene("r_tutorial");
}

}  // namespace orb::menus
