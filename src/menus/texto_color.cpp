#include "menus/texto_color.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/menu_text.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::menus {

namespace {

struct ColourName {
    std::string_view spanish, english;
    render::Color ink;
};

constexpr ColourName kNames[4] = {
    {"azul", "blue", render::Color::hex(0x0000FF)},
    {"amarillo", "yellow", render::Color::hex(0xFFFF00)},
    {"rojo", "red", render::Color::hex(0xFF0000)},
    {"negro", "black", render::Color::hex(0x000000)},
};

}  // namespace

void TextoColor::on_create(Ctx&) {
    index = 4;
    depth = layer::kLabels;
}

std::string_view TextoColor::text(const Ctx& c) const {
    if (index >= 0 && index < 4) return pick(c, kNames[index].spanish, kNames[index].english);
    return pick(c, "hola", "hello");
}

render::Color TextoColor::colour(const Ctx& c) const {
    if (index >= 0 && index < 4) return kNames[index].ink;
    return c.st.color;
}

void TextoColor::on_draw(const Ctx& c, engine::Painter& p) const {
    const engine::Entity* back = c.eng().first("fondo_textocolor");
    if (!back) return;
    p.text("fuente_3", back->x, run::text_top_for_middle("fuente_3", back->y), text(c), render::Align::Center,
           colour(c));
}

}  // namespace orb::menus
