// A two-colour block: frame 4 x main colour + j, worth the colours it holds.
#pragma once

#include "run/blocks/approach_block.hpp"

namespace orb::run {

class Personaje;

class AEsquivar8 final : public ApproachBlock {
public:
    static constexpr std::string_view kKind = "a_esquivar_8";
    AEsquivar8() : ApproachBlock(kKind, {.path = "camino", .spin = 7, .vanishes_while_blinking = true}) {}

    bool tomado = false;
    int numero = 0;       // the two-colour code 0..15
    int azul = 0, amarillo = 0, rojo = 0, negro = 0;  // count of each colour: 0, 1 or 2

    void on_draw(const Ctx& c, engine::Painter& p) const override;
    void touch(Ctx& c, Personaje& animal);

private:
    void set_up(Ctx& c) override;
    void react(Ctx& c) override;
    int& count(int colour);
    void take_solid(int colour);  // the solid form of a colour, keeping the counts it had
};

}  // namespace orb::run
