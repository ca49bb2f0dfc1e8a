// The main menu's animals button `goto_shop`: to the animals screen, which then returns to
// the main menu. It moves up into the free rows without the games service.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class GotoShop final : public PushButton {
public:
    static constexpr std::string_view kKind = "goto_shop";
    GotoShop() : PushButton(kKind, PushVariant::Plain) {}

    void on_create(Ctx& c) override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
