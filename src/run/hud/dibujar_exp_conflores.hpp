// The floating multiplier text `dibujar_exp_conflores`: "EXP x" and the new multiplier,
// beside a daisy, after a flower doubled it.
#pragma once

#include "run/hud/floating_text.hpp"

namespace orb::run {

class DibujarExpConflores final : public FloatingText {
public:
    static constexpr std::string_view kKind = "dibujar_exp_conflores";
    DibujarExpConflores() : FloatingText(kKind) {}

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    std::string linea(const Ctx& c) const override;

private:
    const assets::Sprite* flower_ = nullptr;
};

}  // namespace orb::run
