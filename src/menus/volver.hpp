// The run's back button `volver`: it keeps 50 units above the bottom of the view (the view
// shakes) and a release over it leads to the main menu. The back key of the run is the scene
// table's (game/scenes.cpp). The end of a run removes it.
#pragma once

#include "menus/push_button.hpp"

namespace orb::menus {

class Volver final : public PushButton {
public:
    static constexpr std::string_view kKind = "volver";
    Volver() : PushButton(kKind, PushVariant::Plain) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::menus
