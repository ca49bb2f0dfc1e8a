// The options' vibration switch `vibra`: turns the haptic pulses (a death, a colour change)
// on or off, stores it under its own key and builds the options again.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Vibra final : public PushButton {
public:
    static constexpr std::string_view kKind = "vibra";
    Vibra() : PushButton(kKind, PushVariant::Plain) {}

    static constexpr int kPreviewPulse = 40;  // ms

    void on_create(Ctx& c) override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
