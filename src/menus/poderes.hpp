// The shop's powers button `poderes`: to the powers screen.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Poderes final : public PushButton {
public:
    static constexpr std::string_view kKind = "poderes";
    Poderes() : PushButton(kKind, PushVariant::Plain) {}

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
