// A big block (a giant one from level 30), any colour, along `camino_2`.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class AEsquivar2 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_2";
    AEsquivar2() : Entity(kKind) {}

    bool tomado = false;
    double vcamino = 0;
    int numero = 0;
    bool giant = false;   // the giant form (worth more than the big one)

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
    void on_outside_scene(Ctx& c) override;

private:
    bool entered_ = false;  // has been within the scene (it starts off-screen)
};

}  // namespace orb::run
