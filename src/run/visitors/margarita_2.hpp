// A flower `margarita_2` dropped by a rocket carrying the player's own animal: it rises from
// under the planet towards the animal. Touching it counts as touching any flower (the
// multiplier doubles): to a player a flower is a flower, wherever it came from.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje;

class Margarita2 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "margarita_2";
    Margarita2() : Entity(kKind) {}

    bool tomado = false;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void touch(Ctx& c, Personaje& animal);
    void on_outside_scene(Ctx& c) override;
};

}  // namespace orb::run
