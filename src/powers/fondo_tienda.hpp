// The backdrop `fondo_tienda` of the powers screen and the exchange: the screen's heading at
// its own position, and a panel behind each row of buttons, so the powers screen reads as a
// table (its power's icon in the panel's first cell, the levels left to right) and each
// exchange row as "these pixels for one omniblock".
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::powers {

class FondoTienda final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "fondo_tienda";
    FondoTienda() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

private:
    void draw_level_rows(const Ctx& c, engine::Painter& p) const;
    void draw_exchange_rows(const Ctx& c, engine::Painter& p) const;

    bool exchange_ = false;
    const assets::Sprite* omni_ = nullptr;
};

}  // namespace orb::powers
