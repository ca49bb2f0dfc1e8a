// A two-colour block: frame 4 x main colour + j, worth the colours it holds.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class AEsquivar8 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "a_esquivar_8";
    AEsquivar8() : Entity(kKind) {}

    bool tomado = false;
    double vcamino = 0;
    int numero = 0;       // the two-colour code 0..15
    int azul = 0, amarillo = 0, rojo = 0, negro = 0;  // count of each colour: 0, 1 or 2

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
    void on_outside_scene(Ctx& c) override;

private:
    int& count(int colour);
    void take_solid(int colour);  // the solid form of a colour, keeping the counts it had
    bool entered_ = false;  // has been within the scene (it starts off-screen)
};

}  // namespace orb::run
