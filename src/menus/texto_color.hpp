// The colour-name label `texto_color`: the name of a colour index, drawn in that colour on
// its backdrop `fondo_textocolor` (nothing without one). It starts at index 4, a greeting
// in the colour in use, and nothing changes it.
#pragma once

#include <string_view>

#include "platform/engine/entity.hpp"
#include "platform/render/canvas.hpp"

namespace orb::menus {

class TextoColor final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "texto_color";
    TextoColor() : Entity(kKind) {}

    int index = 4;  // 0 blue, 1 yellow, 2 red, 3 black, 4 the greeting

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

    // What the label shows and in which colour, for its index and the language.
    std::string_view text(const Ctx& c) const;
    render::Color colour(const Ctx& c) const;
};

}  // namespace orb::menus
