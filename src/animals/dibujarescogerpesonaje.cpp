#include "animals/dibujarescogerpesonaje.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "animals/catalogue.hpp"
#include "animals/condition_text.hpp"
#include "animals/grid_cells.hpp"
#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "platform/assets/misses.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::animals {

namespace {

constexpr std::string_view kNameFont = "fuente2";
constexpr std::string_view kFont = "fuente_3";
constexpr double kPriceGap = 6;   // from the price's block to its amount
constexpr double kIconGap = 4;    // from a price in omniblocks to the omniblock after it
constexpr double kIconScale = 2.0 / 3;
const render::Color kSilhouette = render::Color::hex(0x000000);

double width_of(std::string_view text) { return render::Canvas::measure_text(kFont, text).width; }

const assets::Sprite* omniblock() { return assets::sprite("a_esquivar_3"); }

double icon_room() {
    const assets::Sprite* omni = omniblock();
    return omni ? kIconGap + omni->width * omni->scale * kIconScale : 0;
}

// The text in lines no wider than `width`: its own line breaks kept, a line broken at the
// last blank that fits, and a word wider than the card left whole on its own line. The
// last line keeps `last_room` free at its end (for the omniblock after a price).
std::vector<std::string> laid_out(std::string_view text, double width, double last_room) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        std::string line;
        std::size_t at = from;
        while (at < end) {
            while (at < end && text[at] == ' ') ++at;
            if (at >= end) break;
            std::size_t word_end = text.find(' ', at);
            if (word_end == std::string_view::npos || word_end > end) word_end = end;
            const std::string_view word = text.substr(at, word_end - at);
            const std::string wider = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && width_of(wider) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = wider;
            }
            at = word_end;
        }
        lines.push_back(line);
        if (end >= text.size()) break;
        from = end + 1;
    }
    // The room at the end: the last word goes down a line when it would not leave it.
    if (last_room > 0 && !lines.empty() && width_of(lines.back()) + last_room > width) {
        std::string& last = lines.back();
        const std::size_t blank = last.rfind(' ');
        if (blank != std::string::npos) {
            std::string word = last.substr(blank + 1);
            last.erase(blank);
            lines.push_back(std::move(word));
        }
    }
    return lines;
}

}  // namespace

void Dibujarescogerpesonaje::on_create(Ctx& c) {
    depth = layer::kLabels;
    numero = c.eng().count(kKind);
    desbloqueado = c.save.open().is_unlocked(numero);
    // The cell gives the animal of its own number, so it shows that animal's art.
    sprite = art(numero, Role::Walk);
    frame = 0;
    const Animal& a = animal(numero);
    condicion = condition_text(c.st, a, desbloqueado);
    // The price's trailing blanks made room for the omniblock on the animals screen's line;
    // here the omniblock's own room is kept at the last line's end instead.
    const bool for_omniblocks = price(numero).has_value();
    std::string_view words = condicion;
    if (for_omniblocks) words = words.substr(0, words.find_last_not_of(' ') + 1);
    lineas = laid_out(words, kTextWidth, for_omniblocks ? icon_room() : 0);
    on_step(c);
}

void Dibujarescogerpesonaje::on_step(Ctx& c) {
    // The current animal walks at its catalogue speed (the snail, the worm and the bee
    // slower), the others stand still.
    frame_speed = c.st.personaje == numero ? animal(numero).frame_speed : 0;
}

void Dibujarescogerpesonaje::on_draw(const Ctx&, engine::Painter& p) const {
    p.text(kNameFont, x, y - kNameAbove, animal(numero).name, render::Align::Center);
    const double shown = std::floor(frame);
    if (desbloqueado) {
        p.sprite(sprite, shown, x, y + kArtBelow, kArtScale, kArtScale);
        return;
    }
    p.silhouette(sprite, shown, x, y - kSilhouetteAbove, kSilhouette);

    const bool for_omniblocks = price(numero).has_value();
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        const double top = y - kConditionAbove + kLineStep * static_cast<double>(i);
        const bool last = i + 1 == lineas.size();
        if (!(for_omniblocks && last)) {
            p.text(kFont, x, top, lineas[i], render::Align::Center);
            continue;
        }
        // The price in omniblocks and the omniblock after it, centred together.
        const double room = icon_room();
        const double left = x - (width_of(lineas[i]) + room) / 2;
        p.text(kFont, left, top, lineas[i], render::Align::Left);
        const double icon_half = (room - kIconGap) / 2;
        p.sprite(omniblock(), 0, left + width_of(lineas[i]) + kIconGap + icon_half,
                 run::text_middle_for_top(kFont, top), kIconScale, kIconScale);
    }

    // The way to buy it here: the block of the price's colour, then the amount.
    const auto cost = pixel_price(numero);
    if (!cost) return;
    const assets::Sprite* block = assets::use_sprite("a_esquivar");
    const double block_width = block ? block->width * block->scale * kPriceScale : 0;
    const std::string amount = std::to_string(cost->amount);
    const double left = x - (block_width + kPriceGap + width_of(amount)) / 2;
    const double middle = y + kPriceBelow;
    p.sprite(block, cost->colour, left + block_width / 2, middle, kPriceScale, kPriceScale);
    p.text(kFont, left + block_width + kPriceGap, run::text_top_for_middle(kFont, middle), amount,
           render::Align::Left);
}

}  // namespace orb::animals
