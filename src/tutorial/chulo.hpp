// The tutorial's tick button `chulo`: a guarded push button that leaves the demonstration for
// the main menu. (Its caption is drawn by the tutorial's animal.)
#pragma once

#include "menus/push_button.hpp"

namespace orb::tutorial {

class Chulo final : public menus::PushButton {
public:
    static constexpr std::string_view kKind = "chulo";
    Chulo() : menus::PushButton(kKind, menus::PushVariant::Guarded) {}

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::tutorial
