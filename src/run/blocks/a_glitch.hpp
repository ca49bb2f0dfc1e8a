// A glitch block: touching it costs points and pixels, or from level 9 may swap the animal.
#pragma once

#include "run/blocks/approach_block.hpp"

namespace orb::run {

class Personaje;

class AGlitch final : public ApproachBlock {
public:
    static constexpr std::string_view kKind = "a_glitch";
    AGlitch() : ApproachBlock(kKind, {.path = "camino", .spin = 21}) {}

    void touch(Ctx& c, Personaje& animal);

private:
    void set_up(Ctx& c) override;
};

}  // namespace orb::run
