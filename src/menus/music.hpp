// The options' sound switch `music`: flips the sound by what the indicator `sonido` shows,
// stores it and builds the options again.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Music final : public PushButton {
public:
    static constexpr std::string_view kKind = "music";
    Music() : PushButton(kKind, PushVariant::Plain) {}

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
