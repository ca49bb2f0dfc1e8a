// The rare alien `alien_random_1`: it drifts in from the lower left, swings out past the
// right edge and comes back to hover there until the run ends. Its mere appearance unlocks
// animal 38, so a player who misses it still gets the alien.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class AlienRandom1 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "alien_random_1";
    AlienRandom1() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::run
