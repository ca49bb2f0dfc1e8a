#include "run/hud/floating_text.hpp"

#include <algorithm>

#include "context/ctx.hpp"

namespace orb::run {

void FloatingText::start_life(double dx, double dy) {
    x += dx;
    y += dy;
    follow_path(kPath, kPathSpeed, false, engine::PathEnd::Stop);
    alfa = 1;
}

double FloatingText::random_shift(Ctx& c) { return 5.0 * static_cast<double>(c.fx.whole(-10, 10)); }

double FloatingText::draw_alpha() const { return std::clamp(alfa, 0.0, 1.0); }

void FloatingText::on_step(Ctx& c) {
    alfa -= kFade;
    // Without its path a text would never end; let the fade end it instead.
    if (!on_path() && alfa <= 0) c.eng().destroy(*this);
}

void FloatingText::on_path_end(Ctx& c) { c.eng().destroy(*this); }

}  // namespace orb::run
