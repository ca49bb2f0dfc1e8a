// A glitch block: touching it costs points and pixels, or from level 9 may swap the animal.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class AGlitch final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_glitch";
    AGlitch() : Entity(kKind) {}

    double vcamino = 0;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
    void on_outside_scene(Ctx& c) override;

private:
    bool entered_ = false;  // has been within the scene (it starts off-screen)
};

}  // namespace orb::run
