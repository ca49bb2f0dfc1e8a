// The scroller `mover_pantalla` of the animal grid: the page follows the finger, glides on
// after a flick at half the finger's last speed, slowing by one unit a frame, and never
// passes the page's top or bottom. It also tells the cells whether the touch is still a tap:
// one held no longer than a few frames that has not wandered from where it went down, and
// did not go down to stop a glide.
//
// It draws the bar at the top of the view, which stays there while the page scrolls under
// it: the title and the pixel balance the cells' prices are paid from.
//
// The back key is answered by the grid's row of the scene table, by the route a choice takes.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::animals {

class MoverPantalla final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "mover_pantalla";
    // A touch counted down longer than this many frames no longer chooses or buys.
    static constexpr int kTapFrames = 5;
    // A finger that wanders from where it went down further than the tap slop
    // (engine::kTapSlop, the run's too) is a drag, however quick, and a drag never chooses or
    // buys.
    // The bar over the page's top: the cells scroll under it, and a touch on it is no tap.
    static constexpr double kBarBottom = 96;

    MoverPantalla() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    void on_global_press(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;

    // Whether the touch now down, coming up at (x, y) in scene units, is a tap on the page.
    bool is_tap(const Ctx& c, double x, double y) const;

    bool scroll = false;       // a drag is in progress
    double prevy = 0;          // the finger's height in the previous frame, in view units
    double momentum = 0;       // glide speed after the release, units per frame, never negative
    int scrolldir = 0;         // 0 the view glides up (toward the page's top), 1 down
    bool usemomentum = true;   // gliding enabled
    int contar = 0;            // frames the touch has been down during a drag; 0 otherwise
    // The touch now down can no longer tap: it wandered past the slop, or it went down while
    // the page glided and only stopped it.
    bool arrastre = false;

private:
    bool wandered(const Ctx& c, double x, double y) const;

    bool pressed_ = false;   // the touch went down in this frame
    bool released_ = false;  // the touch came up in this frame
    // Where the touch went down, in view units.
    double press_x_ = 0, press_y_ = 0;
};

}  // namespace orb::animals
