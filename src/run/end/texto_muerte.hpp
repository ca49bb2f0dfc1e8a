// The labels of the two game-over buttons, under each button's top edge.
#pragma once

#include <string>

#include "platform/engine/entity.hpp"

namespace orb::run {

class TextoMuerte final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "texto_muerte";
    TextoMuerte() : Entity(kKind) {}

    std::string menu, animales;  // what the latest frame showed

    void on_create(Ctx& c) override;
    void on_draw(Ctx& c, engine::Painter& p) override;
};

}  // namespace orb::run
