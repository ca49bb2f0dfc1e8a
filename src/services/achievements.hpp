// The main menu's `achievements` button: opens the platform's achievements view.
#pragma once

#include "services/service_button.hpp"

namespace orb::services {

class Achievements final : public ServiceButton {
public:
    static constexpr std::string_view kKind = "achievements";
    Achievements() : ServiceButton(kKind) {}

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::services
