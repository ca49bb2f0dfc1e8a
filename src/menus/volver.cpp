/*
 * Ties the button's y to the view's position at every step and leaves x alone.
 */
#include "menus/volver.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"

namespace orb::menus {

namespace {

constexpr double kAboveBottom = 50;

}  // namespace

void Volver::on_create(Ctx& c) {
    PushButton::on_create(c);
    depth = layer::kHud;
    // Sets y at creation, without waiting for the first step.
    on_step(c);
}

void Volver::on_step(Ctx& c) { y = c.eng().view_y + engine::Engine::kViewHeight - kAboveBottom; }

void Volver::act(Ctx& c) { c.eng().goto_scene("Men_"); }

}  // namespace orb::menus
