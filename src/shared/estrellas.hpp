// The twinkling background stars, and the two ways scenes scatter them.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::shared {

class Estrellas final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "estrellas";
    Estrellas() : Entity(kKind) {}
    void on_create(Ctx& c) override;
};

// Forty stars on forty different points of the 19 x 33 grid of 25-unit steps.
void place_grid_stars(Ctx& c);
// Stars at independent whole positions anywhere in 0..480 x 0..800 (they may coincide).
void place_random_stars(Ctx& c, int count);

}  // namespace orb::shared
