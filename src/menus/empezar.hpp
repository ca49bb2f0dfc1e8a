// The restart button `empezar`: counts one more game from the stored count and builds the
// scene again.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Empezar final : public PushButton {
public:
    static constexpr std::string_view kKind = "empezar";
    Empezar() : PushButton(kKind, PushVariant::Plain) {}

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
