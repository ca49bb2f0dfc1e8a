#include "state/logo_splash.hpp"

#include "context/ctx.hpp"
#include "state/startup.hpp"

namespace orb::state {

namespace {

constexpr int kLeaveTimer = 1;     // timer 1: the splash leaves by itself
constexpr int kShowFrames = 180;   // three seconds of logo

}  // namespace

void LogoSplash::on_create(Ctx& c) {
    set_sprite("logo_splash");
    frame_speed = 0;
    timer[kLeaveTimer] = kShowFrames;
    load_basic_state(c);
}

void LogoSplash::on_timer(Ctx& c, int n) {
    if (n == kLeaveTimer) leave(c);
}

void LogoSplash::on_release_over(Ctx& c, double, double) { leave(c); }

void LogoSplash::leave(Ctx& c) {
    // A tap and the timer in the same frame must not read and route twice.
    if (leaving_) return;
    leaving_ = true;
    timer[kLeaveTimer] = -1;
    c.eng().goto_scene(startup_route(c));
}

}  // namespace orb::state
