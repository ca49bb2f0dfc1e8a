// The flying pixel `sumaromni` of the end-of-run cash-in: one batch of pixels, drawn as a
// spinning block of its colour, that flies straight to the omniblock icon and turns into one
// omniblock there.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Sumaromni final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "sumaromni";
    Sumaromni() : Entity(kKind) {}

    double velocidad = 8;  // units per frame, fixed at creation
    double giro = 5;       // degrees of spin per frame, fixed at creation

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;

private:
    // Books the omniblock and ends the pixel; the gain text shows at `text_x`.
    void arrive(Ctx& c, double text_x);
};

}  // namespace orb::run
