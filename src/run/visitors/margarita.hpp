// A flower `margarita` on the approach path: it comes at the planet like an ordinary block,
// bounces off the spawner and leaves. Touching it doubles the run's multiplier (the animal's
// rule); it has no colour and ignores the powers.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Margarita final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "margarita";
    Margarita() : Entity(kKind) {}

    double vcamino = 0;  // path speed fixed at creation (negative: backwards)

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
    void on_outside_scene(Ctx& c) override;

private:
    bool entered_ = false;  // has been within the scene: the approach starts beyond its edge
};

}  // namespace orb::run
