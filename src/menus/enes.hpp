// The options' language switch `enes`: Spanish becomes English, anything else Spanish. The
// twentieth switch since start-up quietly unlocks animal 39. Its creation marks the options
// as the place the tutorial returns to.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Enes final : public PushButton {
public:
    static constexpr std::string_view kKind = "enes";
    Enes() : PushButton(kKind, PushVariant::Plain) {}

    void on_create(Ctx& c) override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
