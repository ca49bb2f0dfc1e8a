#include "services/login.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/push_button.hpp"
#include "menus/salirpart.hpp"
#include "services/service_button.hpp"

namespace orb::services {

namespace {

constexpr int kLookTimer = 1;   // timer 1: look at the outcome of a sign-in
constexpr int kLookAfter = 10;  // frames between asking to sign in and looking at the outcome

}  // namespace

void Login::on_create(Ctx& c) {
    set_sprite(kKind);
    frame_speed = 0;
    depth = layer::kButtons;
    // Anything but a plain "false" reads as signed in here; the timer is stricter.
    frame = c.games.sign_in_state() == "false" ? 0 : 1;
}

void Login::on_press(Ctx&, double, double) {
    if (frame_index() == 0) frame = 2;
    else if (frame_index() == 1) frame = 3;
}

void Login::on_release_over(Ctx& c, double, double) {
    if (frame_index() == 2) {
        c.games.sign_in();
        frame = 1;
        timer[kLookTimer] = kLookAfter;
        each_service_button(c.eng(), [](ServiceButton& b) { b.activado = false; });
    } else if (frame_index() == 3) {
        timer[kLookTimer] = kLookAfter;
    }
}

void Login::on_global_release(Ctx&, double, double) {
    if (frame_index() == 2) frame = 0;
    else if (frame_index() == 3) frame = 1;
}

void Login::on_timer(Ctx& c, int n) {
    if (n != kLookTimer) return;
    if (c.games.sign_in_state() == "true") {
        frame = 1;
    } else {
        frame = 0;
        each_service_button(c.eng(), [](ServiceButton& b) { b.frame = 2; });
    }
}

void Login::on_destroy(Ctx& c) { menus::burst(c, *this, menus::BurstColours::Login); }

}  // namespace orb::services
