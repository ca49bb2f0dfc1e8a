// An exchange button `compraromni`: one colour's pixels for omniblocks, one lot a press. Its
// number, taken from the order the screen creates the buttons in, says which colour.
//
// Frames: 0 available, 2 pressed, 3 unavailable (1 is not used).
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::powers {

class Compraromni final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "compraromni";
    static constexpr double kAvailable = 0, kPressed = 2, kUnavailable = 3;
    // The exchange's rising text starts this far above the button.
    static constexpr double kTextAbove = 125;

    Compraromni() : Entity(kKind) {}

    int numero = 0;      // 1..4 for the four colours; 0 before creation
    double inicial = 0;  // the frame a lifted finger returns it to: 0, or 3 once too few

    void on_create(Ctx& c) override;
    // The exchange happens on the press; the release anywhere only restores the frame.
    void on_press(Ctx& c, double x, double y) override;
    void on_global_release(Ctx& c, double x, double y) override;
};

}  // namespace orb::powers
