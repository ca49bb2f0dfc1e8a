#include "state/logo_splash.hpp"

#include "context/ctx.hpp"
#include "state/startup.hpp"

namespace orb::state {

void LogoSplash::on_create(Ctx& c) {
    set_sprite("logo_splash");
    frame_speed = 0;
    timer[1] = 180;
    load_basic_state(c);
}

void LogoSplash::on_timer(Ctx& c, int n) {
    if (n == 1) leave(c);
}

void LogoSplash::on_release_over(Ctx& c, double, double) { leave(c); }

void LogoSplash::leave(Ctx& c) {
    // A tap and the timer in the same frame must not read and route twice.
    if (leaving_) return;
    leaving_ = true;
    timer[1] = -1;
    c.eng().goto_scene(startup_route(c));
}

}  // namespace orb::state
