// A flower `margarita` on the approach path: it comes at the planet like an ordinary block,
// bounces off the spawner and leaves. Touching it doubles the run's multiplier; it has no
// colour and ignores the powers.
#pragma once

#include "run/blocks/approach_block.hpp"
#include "run/physics.hpp"

namespace orb::run {

class Personaje;

class Margarita final : public ApproachBlock {
public:
    static constexpr std::string_view kKind = "margarita";
    Margarita() : ApproachBlock(kKind, {.path = "camino", .spin = kFlowerSpin}) {}

    void touch(Ctx& c, Personaje& animal);

private:
    void set_up(Ctx& c) override;
};

}  // namespace orb::run
