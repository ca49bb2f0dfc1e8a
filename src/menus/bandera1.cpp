/*
 * Lets the Back key leave for `Men_`; other keys do nothing here.
 */
#include "menus/bandera1.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void Bandera1::on_key(Ctx& c, engine::Key k) {
    if (k == engine::Key::Back) c.eng().goto_scene("Men_");
}

}  // namespace orb::menus
