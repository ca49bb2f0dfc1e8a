// The shop's exchange button `omni`: to the omniblock exchange.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Omni final : public PushButton {
public:
    static constexpr std::string_view kKind = "omni";
    Omni() : PushButton(kKind, PushVariant::Plain) {}

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
