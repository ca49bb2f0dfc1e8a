// An omniblock circling on the large orbit `orbita_mayor`.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje;

class AEsquivar5 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_5";
    AEsquivar5() : Entity(kKind) {}

    static constexpr double kSpin = 13;

    bool tomado = false;
    double vcamino = 0;
    int numero = 0;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void touch(Ctx& c, Personaje& animal);
};

}  // namespace orb::run
