#include "services/service_button.hpp"

#include "context/ctx.hpp"

namespace orb::services {

void ServiceButton::on_create(Ctx& c) {
    menus::PushButton::on_create(c);
    activado = false;
    frame = 2;
    // Without the service the menu closes up over these two, so they are not drawn until
    // the service is found.
    visible = false;
}

void ServiceButton::on_step(Ctx& c) {
    if (!activado && c.games.available()) {
        activado = true;
        frame = 0;
        visible = true;
    }
}

}  // namespace orb::services
