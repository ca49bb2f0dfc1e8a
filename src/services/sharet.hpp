// The share button `sharet` of the game-over screen (a plain push button): a release over it
// opens the share link of the run's score in the browser, unlocks the deer (animal 17) again
// and posts `logro_compartir`. It stands left of the planet, across from the power buttons,
// at the height of the score, with its caption under it.
#pragma once

#include "menus/push_button.hpp"

namespace orb::services {

class Sharet final : public menus::PushButton {
public:
    static constexpr std::string_view kKind = "sharet";
    Sharet() : menus::PushButton(kKind, menus::PushVariant::Plain) {}

    void on_draw(const Ctx& c, engine::Painter& p) const override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::services
