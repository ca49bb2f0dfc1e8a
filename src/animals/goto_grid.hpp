// The animals screen's button `goto_grid`: a plain push button into the animal grid, the
// other way of choosing an animal. Its label is drawn on its face.
#pragma once

#include "menus/push_button.hpp"

namespace orb::animals {

class GotoGrid final : public menus::PushButton {
public:
    static constexpr std::string_view kKind = "goto_grid";
    GotoGrid() : PushButton(kKind, menus::PushVariant::Plain) {}

    void on_draw(const Ctx& c, engine::Painter& p) const override;

protected:
    void act(Ctx& c) override;
};

}  // namespace orb::animals
