// The game-over menu button `goto_menu`: back along the scene order, to the main menu that
// comes just before the run.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class GotoMenu final : public PushButton {
public:
    static constexpr std::string_view kKind = "goto_menu";
    GotoMenu() : PushButton(kKind, PushVariant::Plain) {}

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
