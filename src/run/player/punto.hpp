// The scoring sensor `punto`: a block that passes the animal and reaches it scores a point
// once, and experience in every frame it spends over it.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Punto final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "punto";
    Punto() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
};

}  // namespace orb::run
