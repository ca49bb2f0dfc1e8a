// The power countdown `dibujar_textopoder`, under the power icon while a power is in use: the
// ticks left of powers 2 to 4 (one every 30 frames; after the last the animal's warning blink
// begins) or the charges left of power 1.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::powers {

class DibujarTextopoder final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujar_textopoder";
    DibujarTextopoder() : Entity(kKind) {}

    static constexpr int kTickTimer = 0;

    double texto = 0;  // the number shown
    double cont = 0;   // ticks left (powers 2 to 4)

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_timer(Ctx& c, int n) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::powers
