// The scroller `mover_pantalla` of the animal grid: the page follows the finger, glides on
// after a flick at half the finger's last speed, slowing by one unit a frame, and never
// passes the page's top or bottom. It also counts how long a touch has been down, so the
// cells can drop a tap that has turned into a hold or a drag.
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

    MoverPantalla() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    void on_global_press(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;

    bool scroll = false;       // a drag is in progress
    double prevy = 0;          // the finger's height in the previous frame, in view units
    double momentum = 0;       // glide speed after the release, units per frame, never negative
    int scrolldir = 0;         // 0 the view glides up (toward the page's top), 1 down
    bool usemomentum = true;   // gliding enabled
    int contar = 0;            // frames the touch has been down during a drag; 0 otherwise

private:
    bool pressed_ = false;   // the touch went down in this frame
    bool released_ = false;  // the touch came up in this frame
};

}  // namespace orb::animals
