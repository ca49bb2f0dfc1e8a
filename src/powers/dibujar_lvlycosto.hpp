// The cost labels `dibujar_lvlycosto`: under each power button, what one use costs at the
// level in use of this run, beside a small omniblock.
#pragma once

#include <array>

#include "platform/engine/entity.hpp"

namespace orb::powers {

class DibujarLvlycosto final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujar_lvlycosto";
    DibujarLvlycosto() : Entity(kKind) {}

    std::array<double, 4> xD{};  // the cost of powers 1 to 4, fixed at creation

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

private:
    const assets::Sprite* omni_ = nullptr;
};

}  // namespace orb::powers
