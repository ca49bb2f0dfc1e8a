// A block of a big-orbit chain on `orbita_grande`; each one launches the next 20 frames later while the chain grows.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje;

class AEsquivar7 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_7";
    AEsquivar7() : Entity(kKind) {}

    static constexpr double kSpin = 13;
    // Timer 1: the next block of the chain is launched 20 frames after this one.
    static constexpr int kChainTimer = 1;
    static constexpr int kChainGap = 20;
    // A chain is a head and this many followers.
    static constexpr double kFollowers = 4;

    bool tomado = false;
    double vcamino = 0;
    int xS = 0;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void touch(Ctx& c, Personaje& animal);
    void on_timer(Ctx& c, int n) override;
};

}  // namespace orb::run
