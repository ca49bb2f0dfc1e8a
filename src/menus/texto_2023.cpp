/*
 * Draws a literal rather than an entry of texts.hpp, so the line stays the same in both languages.
 */
#include "menus/texto_2023.hpp"

#include "context/layers.hpp"

#include "platform/engine/engine.hpp"

namespace orb::menus {

void Texto2023::on_create(Ctx&) { depth = layer::kLabels; }

void Texto2023::on_draw(const Ctx&, engine::Painter& p) const {
    p.text("fuente_4", x, y, "Kova Games - 2023", render::Align::Center);
}

}  // namespace orb::menus
