// An ordinary block: one colour, never black, along the approach path `camino`.
#pragma once

#include "run/blocks/approach_block.hpp"

namespace orb::run {

class Personaje;

class AEsquivar final : public ApproachBlock {
public:
    static constexpr std::string_view kKind = "a_esquivar";
    AEsquivar() : ApproachBlock(kKind, {.path = "camino", .spin = 7, .vanishes_while_blinking = true}) {}

    bool tomado = false;   // counted: scored by the sensor or collected
    int numero = 0;       // the colour drawn at creation

    void on_draw(const Ctx& c, engine::Painter& p) const override;
    void touch(Ctx& c, Personaje& animal);

private:
    void set_up(Ctx& c) override;
    void react(Ctx& c) override;
};

}  // namespace orb::run
