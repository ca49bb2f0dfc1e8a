// A block dropped by a rocket: it rises; an omniblock when `xS` is 1, else a block in the planet's colour.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje;

class AEsquivar6 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_6";
    AEsquivar6() : Entity(kKind) {}

    static constexpr double kSpin = 14;

    bool tomado = false;
    int xS = 0;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void touch(Ctx& c, Personaje& animal);
};

}  // namespace orb::run
