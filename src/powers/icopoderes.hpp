// The power icon `icopoderes`: hidden until a power is used, then the picture of that power.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::powers {

class Icopoderes final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "icopoderes";
    Icopoderes() : Entity(kKind) {}

    void on_create(Ctx& c) override;
};

}  // namespace orb::powers
