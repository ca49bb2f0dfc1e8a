#include "shared/touch.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"

namespace orb::shared {

void Touch::on_create(Ctx& c) {
    set_sprite("touch");
    frame_speed = 0.2;
    depth = layer::kHud;
    // Without the games service the main menu loses its service buttons and closes up, and
    // the hint moves up with it.
    if (c.eng().scene() == "Men_" && !c.games.available()) y -= 160;
}

}  // namespace orb::shared
