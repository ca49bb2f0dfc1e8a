// The main menu's title `logoingame`. It also draws the labels of the menu's buttons, so
// they go when the menu is taken away with it.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::menus {

class Logoingame final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "logoingame";
    Logoingame() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::menus
