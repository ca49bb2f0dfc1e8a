#include "animals/dibujarescogerpesonaje.hpp"

#include <string>

#include "animals/catalogue.hpp"
#include "animals/grid_cells.hpp"
#include "animals/grid_texts.hpp"
#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "platform/assets/misses.hpp"
#include "state/language.hpp"

namespace orb::animals {

namespace {

// Where a locked cell's condition stands, from the drawer.
constexpr double kCountAbove = 50;  // a count of games or points
constexpr double kWordAbove = 20;   // the word under it
constexpr double kPriceAbove = 30;  // the price
constexpr double kBlockLeft = 45;   // the block of the price's colour
// The block stands on the price's line: the text's capitals sit this far below its top.
constexpr double kBlockOnTheLine = 13;
constexpr std::string_view kFont = "fuente_3";

}  // namespace

void Dibujarescogerpesonaje::on_create(Ctx& c) {
    depth = layer::kLabels;
    numero = c.eng().count(kKind);
    desbloqueado = c.save.open().is_unlocked(numero);
    sprite = art(older_order(numero), Role::Walk);
    frame = 0;
    on_step(c);
}

void Dibujarescogerpesonaje::on_step(Ctx& c) { frame_speed = c.st.personaje == numero ? kWalkSpeed : 0; }

void Dibujarescogerpesonaje::on_draw(const Ctx& c, engine::Painter& p) const {
    if (desbloqueado) {
        p.self(*this);
        return;
    }
    const CellCondition cond = condition(numero);
    switch (cond.kind) {
        case Condition::None: break;
        case Condition::Games:
        case Condition::Points:
            p.text(kFont, x, y - kCountAbove, cond.count, render::Align::Center);
            p.text(kFont, x, y - kWordAbove,
                   state::pick(c.st, cond.kind == Condition::Games ? grid_texts::kGames : grid_texts::kPoints),
                   render::Align::Center);
            break;
        case Condition::Price: {
            const auto price = pixel_price(numero);
            p.sprite(assets::use_sprite("a_esquivar"), price->colour, x - kBlockLeft, y - kPriceAbove + kBlockOnTheLine);
            // The blanks before the price leave its block room on the line.
            p.text(kFont, x, y - kPriceAbove, "   " + std::to_string(price->amount), render::Align::Center);
            break;
        }
        case Condition::Secret:
            p.text(kFont, x, y - kPriceAbove, state::pick(c.st, grid_texts::kSecret), render::Align::Center);
            break;
    }
}

}  // namespace orb::animals
