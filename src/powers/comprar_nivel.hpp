// A level button `comprar_nivel` of the powers screen: one power at one level. Its number,
// taken from the order the screen creates the buttons in, says which. A tap buys the level
// (for omniblocks, once the level below is owned) or chooses it when it is owned.
//
// Frames: 1 chosen, 2 owned, 3 for sale (0 is not used).
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::powers {

class ComprarNivel final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "comprar_nivel";
    static constexpr double kChosen = 1, kOwned = 2, kForSale = 3;
    // The purchase's rising text starts this far above the button.
    static constexpr double kTextAbove = 125;

    ComprarNivel() : Entity(kKind) {}

    int numero = 0;  // 1..18 for the buttons of the table; 0 before creation

    void on_create(Ctx& c) override;
    // A tap is the release over the button; a press changes nothing.
    void on_release_over(Ctx& c, double x, double y) override;

private:
    void buy(Ctx& c);
    void choose(Ctx& c);
};

}  // namespace orb::powers
