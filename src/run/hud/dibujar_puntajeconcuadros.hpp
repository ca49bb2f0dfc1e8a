// The floating text with an icon `dibujar_puntajeconcuadros`: a short text (an omniblock
// gain, a cost, a cashed-in pixel) right-aligned before a small picture of what it counts.
#pragma once

#include <string>

#include "run/hud/floating_text.hpp"

namespace orb::run {

class DibujarPuntajeconcuadros final : public FloatingText {
public:
    static constexpr std::string_view kKind = "dibujar_puntajeconcuadros";
    DibujarPuntajeconcuadros() : FloatingText(kKind) {}

    // Copied at creation: the text and the icon (1 a blue block, 2 yellow, 3 red, 4 black,
    // 5 an omniblock).
    std::string pb;
    double pc = 0;
    double icono_frame = 0;  // the omniblock's shimmer, in step with the HUD icon

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
    std::string linea(const Ctx& c) const override;

private:
    const assets::Sprite* omni_ = nullptr;
    const assets::Sprite* block_ = nullptr;
};

}  // namespace orb::run
