// The shop hub's labels `texto_tienda`, above its animals and powers buttons.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::menus {

class TextoTienda final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "texto_tienda";
    TextoTienda() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::menus
