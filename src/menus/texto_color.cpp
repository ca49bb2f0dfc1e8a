/*
 * Draws a word over the first `fondo_textocolor`, looked up again at each draw, so the label's own
 * x and y play no part. text() and colour() both test `index` against the same 0 to 3 range, which
 * keeps each word paired with its ink.
 */
#include "menus/texto_color.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/menu_text.hpp"
#include "menus/texts.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::menus {

namespace {

// Each name is drawn in its own colour.
constexpr render::Color kInks[4] = {
    render::Color::hex(0x0000FF),
    render::Color::hex(0xFFFF00),
    render::Color::hex(0xFF0000),
    render::Color::hex(0x000000),
};

}  // namespace

void TextoColor::on_create(Ctx&) {
    index = 4;
    depth = layer::kLabels;
}

std::string_view TextoColor::text(const Ctx& c) const {
    if (index >= 0 && index < 4) return state::pick(c.st, texts::kColourNames[static_cast<std::size_t>(index)]);
    return state::pick(c.st, texts::kGreeting);
}

render::Color TextoColor::colour(const Ctx& c) const {
    // The inks follow the order of texts::kColourNames: index 1 gives "yellow" and 0xFFFF00.
    if (index >= 0 && index < 4) return kInks[index];
    return c.st.color;
}

void TextoColor::on_draw(const Ctx& c, engine::Painter& p) const {
    const engine::Entity* back = c.eng().first("fondo_textocolor");
    if (!back) return;
    p.text("fuente_3", back->x, run::text_top_for_middle("fuente_3", back->y), text(c), render::Align::Center,
           colour(c));
}

}  // namespace orb::menus
