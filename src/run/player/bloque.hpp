// The ground `bloque`: an invisible solid slab on top of the planet that the animal stands on.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Bloque final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "bloque";
    Bloque() : Entity(kKind) {}
    void on_create(Ctx& c) override;
};

}  // namespace orb::run
