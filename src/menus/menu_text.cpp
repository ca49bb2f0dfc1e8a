/*
 * Works out label positions from entity boxes, with the entity's own point as the fallback.
 * label_each takes only the height from each button; its x plays no part.
 */
#include "menus/menu_text.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

double top_of(const engine::Entity& e) {
    const auto b = e.bbox();
    return b ? b->top : e.y;
}

double middle_x_of(const engine::Entity& e) {
    const auto b = e.bbox();
    return b ? (b->left + b->right) / 2 : e.x;
}

void label_each(const Ctx& c, engine::Painter& p, std::string_view kind, std::string_view text,
                std::string_view font, double below) {
    // Adding view_x keeps the label centred on screen when the view isn't at 0.
    const double middle = c.eng().view_x + engine::Engine::kViewWidth / 2;
    for (const engine::Entity* e : c.eng().all(kind))
        p.text(font, middle, top_of(*e) + below, text, render::Align::Center);
}

}  // namespace orb::menus
