#include "animals/goto_grid.hpp"

#include "animals/grid_texts.hpp"
#include "context/ctx.hpp"
#include "state/language.hpp"

namespace orb::animals {

namespace {

// The label stands right of the grid icon on the button's left, its capitals on the face's
// middle; the pressed face sits one art pixel (3 units) lower.
constexpr double kLabelRight = 22;
constexpr double kLabelAbove = 15;
constexpr double kPressedDrop = 3;

}  // namespace

void GotoGrid::on_draw(const Ctx& c, engine::Painter& p) const {
    p.self(*this);
    const double drop = frame_index() == 1 ? kPressedDrop : 0;
    p.text("fuente_3", x + kLabelRight, y - kLabelAbove + drop, state::pick(c.st, grid_texts::kGotoGrid),
           render::Align::Center);
}

void GotoGrid::act(Ctx& c) { c.eng().goto_scene("grid_personaje"); }

}  // namespace orb::animals
