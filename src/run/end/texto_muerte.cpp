/*
 * Draws the captions of the two game-over buttons. Texts and heights are looked up anew at each
 * draw, so a caption follows a button that moves.
 */
#include "run/end/texto_muerte.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "run/end/layout.hpp"
#include "run/hud/hud_text.hpp"
#include "run/texts.hpp"

namespace orb::run {

namespace {

constexpr double kBelowButton = 15;

// The label's line follows its button; where the button is missing, where it would stand.
double label_top(const Ctx& c, std::string_view button, double fallback_y) {
    // With the menu button at y 640 the caption stands at 655, and it stays there if the button is
    // gone.
    const engine::Entity* b = c.eng().first(button);
    return (b ? b->y : fallback_y) + kBelowButton;
}

}  // namespace

void TextoMuerte::on_create(Ctx&) { depth = layer::kGameOverText; }

TextoMuerte::Labels TextoMuerte::labels(const Ctx& c) const {
    return {state::pick(c.st, texts::kToMenu), state::pick(c.st, texts::kToAnimals)};
}

void TextoMuerte::on_draw(const Ctx& c, engine::Painter& p) const {
    const auto [menu, animales] = labels(c);
    // Centred on the view as it stands now; the entity's own position plays no part.
    const double middle = c.eng().view_x + engine::Engine::kViewWidth / 2;
    p.text("fuente_3", middle, label_top(c, "goto_menu", kMenuButtonY), menu, render::Align::Center,
           kTextWhite, 1);
    p.text("fuente_3", middle, label_top(c, "selectpersonaje", kAnimalsButtonY), animales,
           render::Align::Center, kTextWhite, 1);
}

}  // namespace orb::run
