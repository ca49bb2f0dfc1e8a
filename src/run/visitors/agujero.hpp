// Decor `agujero`: the faintest of the three holes spinning behind the planet, and the
// furthest back (its depth is set again every frame, so it stays there).
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Agujero final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "agujero";
    Agujero() : Entity(kKind) {}

    static constexpr double kSpin = 3;  // degrees per frame

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
};

}  // namespace orb::run
