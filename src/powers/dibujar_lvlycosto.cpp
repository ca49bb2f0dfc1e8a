#include "powers/dibujar_lvlycosto.hpp"

#include <string>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "platform/assets/misses.hpp"
#include "powers/power_table.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::powers {

namespace {

constexpr std::string_view kButtons[kPowerCount] = {"poder_1", "poder_2", "poder_3", "poder_4"};

// Where the cost and its omniblock stand, from the button's position.
constexpr double kCostBelow = 28;
constexpr double kOmniRight = 10;
constexpr double kOmniBelow = 44;
constexpr double kOmniScale = 0.35;

}  // namespace

// Made after the run's animal, so the costs are those of this run's levels in use.
void DibujarLvlycosto::on_create(Ctx& c) {
    depth = layer::kLabels;
    omni_ = assets::use_sprite("a_esquivar_3");
    for (int n = 1; n <= kPowerCount; ++n) xD[static_cast<std::size_t>(n - 1)] = cost(n, level_in_use(c.st, n));
}

void DibujarLvlycosto::on_draw(const Ctx& c, engine::Painter& p) const {
    for (int n = 1; n <= kPowerCount; ++n) {
        const engine::Entity* b = c.eng().first(kButtons[n - 1]);
        if (!b) continue;
        p.text("fuente_4", b->x, b->y + kCostBelow, run::whole_number(xD[static_cast<std::size_t>(n - 1)]),
               render::Align::Right, run::kTextWhite, 1);
        p.sprite(omni_, 0, b->x + kOmniRight, b->y + kOmniBelow, kOmniScale, kOmniScale);
    }
}

}  // namespace orb::powers
