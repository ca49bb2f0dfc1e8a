/*
 * Settles what follows a finished blink: a further blink while power 1 has charges to spare,
 * otherwise the common ending in end_power, which relies on the cost each button kept from its
 * last check.
 */
#include "powers/blink.hpp"

#include "context/ctx.hpp"
#include "powers/dibujar_textopoder.hpp"
#include "powers/poder.hpp"
#include "powers/power_table.hpp"
#include "run/player/personaje.hpp"

namespace orb::powers {

namespace {

// The buttons come back in this order.
constexpr int kComeBackOrder[kPowerCount] = {2, 3, 4, 1};

}  // namespace

void blink_over(Ctx& c, run::Personaje& animal) {
    if (c.st.poder == 1) {
        if (DibujarTextopoder* left = c.eng().first<DibujarTextopoder>()) {
            // From 3, two calls leave 2 and then 1; the third finds 1 and ends the power.
            if (left->texto > 1) {
                // One charge used; the next wrong touch blinks again.
                --left->texto;
                animal.cont = kBlinkSteps;
                animal.alpha = 1;
                return;
            }
        }
    }
    end_power(c, animal);
}

void end_power(Ctx& c, run::Personaje& animal) {
    state::GameState& s = c.st;
    c.eng().destroy_all(DibujarTextopoder::kKind);
    // Frames are set directly because a button's own check refuses while poder is not 0.
    for (int n : kComeBackOrder)
        if (PowerButton* b = button(c, n); b && !b->tomado && s.pomni >= b->xD) b->frame = PowerButton::kAvailable;
    s.poder = 0;
    animal.alpha = 1;
    for (engine::Entity* icon : c.eng().all("icopoderes")) icon->visible = false;
}

}  // namespace orb::powers
