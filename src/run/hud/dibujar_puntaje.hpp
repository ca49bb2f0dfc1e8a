// The floating gain text `dibujar_puntaje`: "+" and the amount just gained, scattered a
// little around where it was created so quick gains do not stack on each other.
#pragma once

#include "run/hud/floating_text.hpp"

namespace orb::run {

class DibujarPuntaje final : public FloatingText {
public:
    static constexpr std::string_view kKind = "dibujar_puntaje";
    DibujarPuntaje() : FloatingText(kKind) {}

    double po = 0;  // the amount, copied at creation

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    std::string linea(const Ctx& c) const override;
};

}  // namespace orb::run
