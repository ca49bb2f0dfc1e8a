// A vertical drop above the animal, always in the planet's colour.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje;

class AEsquivar4 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_4";
    AEsquivar4() : Entity(kKind) {}

    static constexpr double kSpin = 14;

    bool tomado = false;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void touch(Ctx& c, Personaje& animal);
};

}  // namespace orb::run
