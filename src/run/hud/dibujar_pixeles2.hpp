// The omniblock count `dibujar_pixeles2` under the omniblock icon; large balances shrink to
// thousands ("K") and millions ("M").
#pragma once

#include <string>

#include "platform/engine/entity.hpp"

namespace orb::run {

class DibujarPixeles2 final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujar_pixeles2";
    DibujarPixeles2() : Entity(kKind) {}

    // What the count shows now, and where.
    struct Shown {
        std::string linea;
        std::string_view fuente;
        double debajo = 0;  // how far below its position the text's top stands
    };
    Shown shown(const Ctx& c) const;

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::run
