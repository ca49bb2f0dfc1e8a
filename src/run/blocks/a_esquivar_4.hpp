// A vertical drop above the animal, always in the planet's colour.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class AEsquivar4 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_4";
    AEsquivar4() : Entity(kKind) {}

    bool tomado = false;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
};

}  // namespace orb::run
