// An omniblock on the approach path.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class AEsquivar3 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_3";
    AEsquivar3() : Entity(kKind) {}

    bool tomado = false;
    double vcamino = 0;
    int numero = 0;       // first frame of its shimmer

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
    void on_outside_scene(Ctx& c) override;

private:
    bool entered_ = false;  // has been within the scene (it starts off-screen)
};

}  // namespace orb::run
