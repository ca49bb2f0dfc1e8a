// An omniblock on the approach path.
#pragma once

#include "run/blocks/approach_block.hpp"

namespace orb::run {

class Personaje;

class AEsquivar3 final : public ApproachBlock {
public:
    static constexpr std::string_view kKind = "a_esquivar_3";
    AEsquivar3() : ApproachBlock(kKind, {.path = "camino", .spin = 13}) {}

    bool tomado = false;
    int numero = 0;       // first frame of its shimmer

    void touch(Ctx& c, Personaje& animal);

private:
    void set_up(Ctx& c) override;
};

}  // namespace orb::run
