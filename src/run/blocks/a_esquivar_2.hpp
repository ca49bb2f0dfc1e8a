// A big block (a giant one from level 30), any colour, along `camino_2`.
#pragma once

#include "run/blocks/approach_block.hpp"

namespace orb::run {

class Personaje;

class AEsquivar2 final : public ApproachBlock {
public:
    static constexpr std::string_view kKind = "a_esquivar_2";
    AEsquivar2() : ApproachBlock(kKind, {.path = "camino_2", .spin = 7, .vanishes_while_blinking = true}) {}

    bool tomado = false;
    int numero = 0;
    bool giant = false;   // the giant form (worth more than the big one)

    void touch(Ctx& c, Personaje& animal);

private:
    void set_up(Ctx& c) override;
    void react(Ctx& c) override;
};

}  // namespace orb::run
