// The animals button `selectpersonaje` of the game-over screen and the shop: to the animals
// screen, where a choice then starts a new run.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Selectpersonaje final : public PushButton {
public:
    static constexpr std::string_view kKind = "selectpersonaje";
    Selectpersonaje() : PushButton(kKind, PushVariant::Plain) {}

    void on_create(Ctx& c) override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
