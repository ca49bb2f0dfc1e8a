// What the browsing arrows `next_animal` and `previous_animal` share: a push button of the
// browse variant that moves the viewer one animal on in its own direction.
#pragma once

#include "menus/push_button.hpp"

namespace orb::animals {

class BrowseButton : public menus::PushButton {
public:
    void on_release_over(Ctx& c, double x, double y) override;

protected:
    BrowseButton(std::string_view kind, int step) : PushButton(kind, menus::PushVariant::Browse), step_(step) {}
    void act(Ctx& c) override;

private:
    int step_;  // +1 next, -1 previous
};

}  // namespace orb::animals
