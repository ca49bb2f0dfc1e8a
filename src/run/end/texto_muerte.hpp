// The labels of the two game-over buttons, under each button's top edge.
#pragma once

#include <string>

#include "platform/engine/entity.hpp"

namespace orb::run {

class TextoMuerte final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "texto_muerte";
    TextoMuerte() : Entity(kKind) {}


    struct Labels {
        std::string_view menu, animales;
    };
    Labels labels(const Ctx& c) const;  // the two labels in the current language

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::run
