// The planet `world`: a rotating disc whose frame is its colour (0 blue, 1 yellow, 2 red,
// 3 black). Only the animal's landings change the colour; blocks follow it, never the reverse.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class World final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "world";
    World() : Entity(kKind) {}

    int colour() const { return frame_index(); }
    void set_colour(int c) { frame = c; }

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

private:
    const assets::Sprite* light_ = nullptr;
    const assets::Sprite* mark_ = nullptr;
    static constexpr double kMarkBelow = 22;  // the mark's centre below the planet's, under the score
};

// The planet's colour index in the current scene, or -1 when there is no planet.
int planet_colour(Ctx& c);

// A landing's new colour: a whole number from 0 to 3, drawn again until it differs from
// `before`.
int new_planet_colour(Ctx& c, int before);

}  // namespace orb::run
