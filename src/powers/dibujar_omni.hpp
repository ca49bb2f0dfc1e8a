// The label `dibujar_omni` of a shop button, created by the button itself. On the powers
// screen it writes its level ("Lvl 2") or, while that level is not owned, its price; on the
// exchange it shows the colour's block and how many pixels one omniblock costs.
#pragma once

#include <string>

#include "platform/engine/entity.hpp"

namespace orb::powers {

class DibujarOmni final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujar_omni";
    DibujarOmni() : Entity(kKind) {}

    // Taken at creation: the count of labels in the scene, itself included, so it is the
    // number of the button that created it.
    int numero = 0;

    // The text it writes now.
    std::string linea(const Ctx& c) const;

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

private:
    bool exchange_ = false;  // in the exchange scene
    const assets::Sprite* block_ = nullptr;
};

}  // namespace orb::powers
