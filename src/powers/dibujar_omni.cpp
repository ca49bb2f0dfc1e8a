/*
 * Turns a label's place in creation order into a row of the exchange or level table, then builds
 * its text from that row at each draw. The scene name, read once at creation, decides which table
 * is used.
 */
#include "powers/dibujar_omni.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "powers/shop_tables.hpp"

namespace orb::powers {

namespace {

constexpr render::Color kWhite = render::Color::hex(0xFFFFFF);

constexpr double kLevelAbove = 10;     // the level label's line, on the button's face
constexpr double kBlockLeft = 45;      // the exchange's block, at the button's left end
constexpr double kRateAbove = 30;      // the exchange's rate, on the button's upper half

}  // namespace

void DibujarOmni::on_create(Ctx& c) {
    depth = layer::kLabels;
    // Labels must be made in button order with none destroyed in between: the third gets 3.
    numero = c.eng().count(kKind);
    exchange_ = c.eng().scene() == "omni_room";
    if (exchange_) block_ = assets::use_sprite("a_esquivar");
}

std::string DibujarOmni::linea(const Ctx& c) const {
    if (exchange_) {
        const auto r = exchange_rate(numero);
        return r ? std::string(r->label) : std::string();
    }
    const auto l = power_level(numero);
    if (!l) return {};
    // With level 3 owned, levels 1 to 3 show "Lvl" and level 4 its price. A purchase leaves the
    // owned levels in c.st alone, so the price stays until they are read again.
    if (l->level == 1 || owned_level(c.st, l->power) >= l->level) return "Lvl " + std::to_string(l->level);
    return std::string(l->price_label);
}

void DibujarOmni::on_draw(const Ctx& c, engine::Painter& p) const {
    if (exchange_) {
        const auto r = exchange_rate(numero);
        if (!r) return;
        // The colour number serves as the sprite's frame.
        p.sprite(block_, r->colour, x - kBlockLeft, y);
        p.text("fuente_3", x, y - kRateAbove, linea(c), render::Align::Center, kWhite);
        return;
    }
    p.text("fuente_5", x, y - kLevelAbove, linea(c), render::Align::Center, kWhite);
}

}  // namespace orb::powers
