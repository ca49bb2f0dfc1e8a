// Decor `agujero_2`: the nearest of the three holes spinning behind the planet, and the
// slowest.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Agujero2 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "agujero_2";
    Agujero2() : Entity(kKind) {}

    static constexpr double kSpin = 2;  // degrees per frame

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
};

}  // namespace orb::run
