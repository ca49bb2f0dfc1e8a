// The tutorial block `a_esquivar_tuto`: sent at the fox along the approach path, it is a
// block of the planet's colour in the wave of blocks and an omniblock in the wave of
// omniblocks. The fox takes it, or it bounces off the spawner's core and leaves.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::tutorial {

class AEsquivarTuto final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_tuto";
    AEsquivarTuto() : Entity(kKind) {}

    static constexpr std::string_view kPath = "camino_tuto";
    static constexpr double kPathSpeed = -10;  // backwards, from the path's far end
    static constexpr double kSpin = 7;

    bool omniblock = false;  // an omniblock rather than a block of the planet's colour

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
    void on_outside_scene(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

private:
    bool entered_ = false;  // has been within the scene (it starts above it)
};

}  // namespace orb::tutorial
