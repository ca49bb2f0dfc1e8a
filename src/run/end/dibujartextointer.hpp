// The game-over line asking for a tap to play again, blinking in step with the tap icon.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Dibujartextointer final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujartextointer";
    Dibujartextointer() : Entity(kKind) {}

    // Whether the tap icon has shown its resting half yet: until then the line shows.
    bool rested = false;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    // Whether the line shows in the picture being drawn: with the tapping finger, not while
    // it rests, in step with the icon's frame in that same picture.
    bool shown(const Ctx& c) const;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::run
