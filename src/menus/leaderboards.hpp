// The main menu's `leaderboards` button: opens the platform's view of all leaderboards.
#pragma once

#include "menus/service_button.hpp"

namespace orb::menus {

class Leaderboards final : public ServiceButton {
public:
    static constexpr std::string_view kKind = "leaderboards";
    Leaderboards() : ServiceButton(kKind) {}

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
