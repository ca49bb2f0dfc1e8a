// The main menu's tap hint text `texto_inicio` ("Toca la pantalla" / "Tap the screen"), 85
// units below the top of the options button. It creates the blinking hand `touch` below
// itself and blinks with it: shown from the hand's frame 1, hidden from its frame 3. It
// goes when the menu is taken away (no leaderboards button left).
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::menus {

class TextoInicio final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "texto_inicio";
    TextoInicio() : Entity(kKind) {}

    engine::Handle hint;  // the hand it created

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::menus
