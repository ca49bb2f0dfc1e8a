// The footer `texto_2023`: the maker's name and the year, small, centred on its position.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::menus {

class Texto2023 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "texto_2023";
    Texto2023() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::menus
