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
    on_step(c);
}

void Volver::on_step(Ctx& c) { y = c.eng().view_y + engine::Engine::kViewHeight - kAboveBottom; }

void Volver::act(Ctx& c) { c.eng().goto_scene("Men_"); }

void Volver::on_key(Ctx& c, engine::Key k) {
    if (k != engine::Key::Back) return;
    // The planet and this button would both answer the back key in the run, with different
    // places. The planet wins: the back key during a run returns to the menu the run was
    // started from, as elsewhere in the game, and this button is the on-screen way out. The
    // planet owns the key in any scene that has one: during a run it always answers (building
    // the run marks the main menu as the origin), and where it holds back the key is meant to
    // do nothing, so this button never steps in beside a planet.
    if (c.eng().exists("world")) return;
    c.eng().goto_scene("shop");
}

}  // namespace orb::menus
