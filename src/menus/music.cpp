#include "menus/music.hpp"

#include "context/ctx.hpp"
#include "menus/sonido.hpp"

namespace orb::menus {

void Music::act(Ctx& c) {
    engine::Entity* indicator = c.eng().first("sonido");
    // The indicator tells what is on screen; without one, the setting itself does.
    const bool off_now = indicator ? indicator->frame_index() == 1 : !c.st.sonido;
    if (indicator) indicator->frame = off_now ? 0 : 1;
    set_sound(c, off_now);
    c.eng().restart_scene();
}

}  // namespace orb::menus
