#include "tutorial/touch_tuto.hpp"

#include <algorithm>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "tutorial/personaje_tutorial.hpp"

namespace orb::tutorial {

namespace {

constexpr double kSwipeSpeed = 0.3;

}  // namespace

void TouchTuto::on_create(Ctx&) {
    set_sprite(kKind);
    angle = 270;
    xscale = yscale = 2;
    frame_speed = kSwipeSpeed;
    alpha = 0;
    depth = layer::kHud;
    timer[kFadeInTimer] = kFirstFadeIn;
}

void TouchTuto::on_timer(Ctx& c, int n) {
    if (n == kFadeInTimer) {
        if (alpha < 1) {
            alpha = std::min(1.0, alpha + kAlphaStep);
            timer[kFadeInTimer] = kFadeStep;
        }
        if (PersonajeTutorial* a = c.eng().first<PersonajeTutorial>(); a && a->texto_step == 0)
            a->texto_step = 1;
    } else if (n == kFadeOutTimer) {
        if (alpha > 0) {
            alpha = std::max(0.0, alpha - kAlphaStep);
            timer[kFadeOutTimer] = kFadeStep;
        }
    }
}

void TouchTuto::on_step(Ctx& c) {
    const PersonajeTutorial* a = c.eng().first<PersonajeTutorial>();
    if (!a) return;
    // Twice the fox's travel, so the finger's stroke reads bigger than the jump.
    x = a->x + 20;
    y = 2 * a->y - 100;
    if (a->ground == 0 && a->vspeed != 0) frame_speed = kSwipeSpeed;
}

// One stroke per flight, then the hand rests on its first frame.
void TouchTuto::on_animation_end(Ctx&) {
    frame_speed = 0;
    frame = 0;
}

}  // namespace orb::tutorial
