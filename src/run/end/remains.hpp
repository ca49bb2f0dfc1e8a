// The remains of the animal at its death: 40 small fragments `zorro_parte`, the main piece
// `zorro_parte_2` (run/end/zorro_parte_2.hpp, which also drives the end of the run) and the second
// piece `zorro_parte_3`. They fly, fall and stop dead where they touch the planet.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

// What the three kinds share: the throw and the stop on the planet.
class Remains : public engine::Entity {
public:
    using Entity::Entity;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;

protected:
    void throw_up(Ctx& c, int max_sideways);
};

}  // namespace orb::run
