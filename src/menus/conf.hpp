// The main menu's options button `conf`: to the options scene. It moves up into the free
// rows without the games service; the tap hint is laid out from where it stood before.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Conf final : public PushButton {
public:
    static constexpr std::string_view kKind = "conf";
    Conf() : PushButton(kKind, PushVariant::Plain) {}

    bool moved = false;  // moved up at creation, the games service being missing

    void on_create(Ctx& c) override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
