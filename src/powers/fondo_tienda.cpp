#include "powers/fondo_tienda.hpp"

#include <algorithm>
#include <map>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "menus/texts.hpp"
#include "powers/comprar_nivel.hpp"
#include "powers/compraromni.hpp"

namespace orb::powers {

namespace {

constexpr render::Color kWhite = render::Color::hex(0xFFFFFF);
constexpr render::Color kPanel = render::Color::hex(0x0A3A6E);      // a shade over the sky
constexpr render::Color kHeaderCell = render::Color::hex(0x134C8A);  // where the icon stands
constexpr render::Color kRim = render::Color::hex(0x3A6FB0);

constexpr double kMargin = 12;     // from the view's sides to a panel
constexpr double kLabelAbove = 32;  // the exchange label's text, above its button's position
constexpr double kPad = 10;        // from a row's buttons to its panel's edge
constexpr double kHeaderGap = 10;  // between the icon's cell and the first level
constexpr double kGivesRight = 125;  // from an exchange button to what it gives, so the row
                                     // (block, button, omniblock) sits centred on its panel

void panel(engine::Painter& p, double x0, double y0, double x1, double y1, render::Color fill) {
    p.rect(x0, y0, x1, y1, kRim);
    p.rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, fill);
}

}  // namespace

void FondoTienda::on_create(Ctx& c) {
    depth = layer::kPanels;
    exchange_ = c.eng().scene() == "omni_room";
    if (exchange_) omni_ = assets::use_sprite("omnib_2");
}

void FondoTienda::on_draw(const Ctx& c, engine::Painter& p) const {
    const auto& title = exchange_ ? menus::texts::kExchangeTitle : menus::texts::kPowersTitle;
    p.text("fuente2", x, y, state::pick(c.st, title), render::Align::Center, kWhite);
    if (exchange_)
        draw_exchange_rows(c, p);
    else
        draw_level_rows(c, p);
}

void FondoTienda::draw_level_rows(const Ctx& c, engine::Painter& p) const {
    // One panel per power, around that power's buttons, with a first cell for its icon.
    struct Row {
        double top = 1e9, bottom = -1e9, left = 1e9;
    };
    std::map<int, Row> rows;
    for (const ComprarNivel* b : c.eng().all<ComprarNivel>()) {
        const auto box = b->bbox();
        if (!box || b->numero < 1) continue;
        Row& r = rows[(b->numero - 1) / 5];
        r.top = std::min(r.top, box->top);
        r.bottom = std::max(r.bottom, box->bottom);
        r.left = std::min(r.left, box->left);
    }
    const double right = c.eng().scene_width() - kMargin;
    for (const auto& [power, r] : rows) {
        const double y0 = r.top - kPad, y1 = r.bottom + kPad;
        panel(p, kMargin, y0, right, y1, kPanel);
        panel(p, kMargin, y0, r.left - kHeaderGap, y1, kHeaderCell);
    }
}

void FondoTienda::draw_exchange_rows(const Ctx& c, engine::Painter& p) const {
    // Each row: the colour's block and its price on the button's left, the button, and on
    // the right what one press gives, an omniblock.
    const double right = c.eng().scene_width() - kMargin;
    for (const Compraromni* b : c.eng().all<Compraromni>()) {
        const auto box = b->bbox();
        if (!box) continue;
        // The panel takes in the button's label too: its rate stands 30 units above the
        // button's position.
        const double top = std::min(box->top, b->y - kLabelAbove) - kPad;
        panel(p, kMargin, top, right, box->bottom + kPad, kPanel);
        const double mid_x = (box->left + box->right) / 2, mid_y = (box->top + box->bottom) / 2;
        const double gives_x = mid_x + kGivesRight;
        p.text("fuente_3", gives_x - 14, mid_y - 12, "1", render::Align::Right, kWhite);
        p.sprite(omni_, 0, gives_x + 12, mid_y);
    }
}

}  // namespace orb::powers
