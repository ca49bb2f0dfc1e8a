// An omniblock circling on the large orbit `orbita_mayor`.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class AEsquivar5 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_5";
    AEsquivar5() : Entity(kKind) {}

    bool tomado = false;
    double vcamino = 0;
    int numero = 0;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
};

}  // namespace orb::run
