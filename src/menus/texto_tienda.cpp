#include "menus/texto_tienda.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/menu_text.hpp"
#include "menus/texts.hpp"

namespace orb::menus {

namespace {

constexpr double kAbove = -34;  // the label's top, from the button's top: a line above it

}  // namespace

void TextoTienda::on_create(Ctx&) { depth = layer::kLabels; }

void TextoTienda::on_draw(const Ctx& c, engine::Painter& p) const {
    label_each(c, p, "selectpersonaje", state::pick(c.st, texts::kShopAnimals), "fuente_3", kAbove);
    label_each(c, p, "poderes", state::pick(c.st, texts::kShopPowers), "fuente_3", kAbove);
}

}  // namespace orb::menus
