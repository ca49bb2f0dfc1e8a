// The animals screen is laid out on the view, not on the scene: its kinds keep their laid-out
// place on the view wherever the view stands (the screen opens with the view at the top; the
// grid, which scrolls, is a scene of its own).
#pragma once

#include "platform/engine/engine.hpp"

namespace orb::animals {

class InView {
public:
    // Where the layout put the entity (called at creation, before the set-up moves the view).
    void place(const engine::Entity& e) { placed_y_ = e.y; }
    // Puts the entity back on its place on the view; every frame, before it is touched.
    void keep(engine::Entity& e, const engine::Engine& eng) const { e.y = placed_y_ + eng.view_y; }

private:
    double placed_y_ = 0;
};

}  // namespace orb::animals
