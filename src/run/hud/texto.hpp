// The score `texto` in the middle of the planet: the run's points (small figures up to 999,
// a wider face above), the multiplier under them, and a greeting while the score is 0.
#pragma once

#include <string>

#include "platform/engine/entity.hpp"

namespace orb::run {

class Texto final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "texto";
    Texto() : Entity(kKind) {}

    // What the score shows now, and where.
    struct Shown {
        std::string linea;          // the score or the greeting
        std::string_view fuente;    // its font role
        double arriba = 0;          // how far above the centre its top stands
        std::string multiplicador;  // "x" and the multiplier, or "" when not shown
    };
    Shown shown(const Ctx& c) const;

    // The score pops (one art pixel larger for a few frames) when it grows: purely a look,
    // kept in the step from the score the rules left, and off with the run's effects.
    static constexpr int kPopFrames = 6;
    int pop = 0;  // frames of the pop left
    double last_puntos = 0;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

// A line centred at (x, y) with a dark rim, readable on every colour of the planet (the
// tutorial writes its own score this way).
void draw_rimmed_text(engine::Painter& p, std::string_view font, double x, double y, std::string_view s);

}  // namespace orb::run
