// The best-score line of the game-over screen, fixed when it appears.
#pragma once

#include <string>

#include "platform/engine/entity.hpp"

namespace orb::run {

class DibujarPuntajeMax final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujar_puntaje_max";
    DibujarPuntajeMax() : Entity(kKind) {}

    std::string linea;  // the line, set at creation

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::run
