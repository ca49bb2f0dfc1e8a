// The game-over line asking for a tap to play again, blinking in step with the tap icon.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Dibujartextointer final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujartextointer";
    Dibujartextointer() : Entity(kKind) {}

    bool shown = true;  // the blink's half: shown with the tapping finger, hidden while it rests

    void on_create(Ctx& c) override;
    void on_draw(Ctx& c, engine::Painter& p) override;
};

}  // namespace orb::run
