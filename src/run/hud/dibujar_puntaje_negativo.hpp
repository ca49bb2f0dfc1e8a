// The floating red loss text `dibujar_puntaje_negativo`: "-" and the amount just lost.
#pragma once

#include "run/hud/floating_text.hpp"

namespace orb::run {

class DibujarPuntajeNegativo final : public FloatingText {
public:
    static constexpr std::string_view kKind = "dibujar_puntaje_negativo";
    DibujarPuntajeNegativo() : FloatingText(kKind) {}

    double po = 0;  // the amount, copied at creation

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    std::string linea(const Ctx& c) const override;
};

}  // namespace orb::run
