// Decor `agujero_3`: the middle one of the three holes spinning behind the planet, opaque and
// the fastest.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Agujero3 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "agujero_3";
    Agujero3() : Entity(kKind) {}

    static constexpr double kSpin = 4;  // degrees per frame

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
};

}  // namespace orb::run
