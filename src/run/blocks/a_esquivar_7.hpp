// A block of a big-orbit chain on `orbita_grande`; each one launches the next 20 frames later while the chain grows.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class AEsquivar7 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_7";
    AEsquivar7() : Entity(kKind) {}

    bool tomado = false;
    double vcamino = 0;
    int xS = 0;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_timer(Ctx& c, int n) override;
};

}  // namespace orb::run
