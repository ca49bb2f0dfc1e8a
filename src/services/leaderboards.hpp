// The main menu's `leaderboards` button: opens the platform's view of all leaderboards.
#pragma once

#include "services/service_button.hpp"

namespace orb::services {

class Leaderboards final : public ServiceButton {
public:
    static constexpr std::string_view kKind = "leaderboards";
    Leaderboards() : ServiceButton(kKind) {}

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::services
