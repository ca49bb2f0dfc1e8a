// An ordinary block: one colour, never black, along the approach path `camino`.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class AEsquivar final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar";
    AEsquivar() : Entity(kKind) {}

    bool tomado = false;   // counted: scored by the sensor or collected
    double vcamino = 0;   // path speed fixed at creation (negative: backwards)
    int numero = 0;       // the colour drawn at creation

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
    void on_outside_scene(Ctx& c) override;

private:
    bool entered_ = false;  // has been within the scene (it starts off-screen)
};

}  // namespace orb::run
