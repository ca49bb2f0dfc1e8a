// The main menu's exit `salir`: a release over it ends the application. When the menu is
// taken away at the start of a run it bursts.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Salir final : public PushButton {
public:
    static constexpr std::string_view kKind = "salir";
    Salir() : PushButton(kKind, PushVariant::Plain) {}

    void on_destroy(Ctx& c) override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
