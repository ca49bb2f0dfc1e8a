#include "run/kinds.hpp"
#include "run/rules.hpp"
#include "run/visitors/agujero.hpp"
#include "run/visitors/agujero_2.hpp"
#include "run/visitors/agujero_3.hpp"
#include "run/visitors/alien_random_1.hpp"
#include "run/visitors/cohete.hpp"
#include "run/visitors/margarita.hpp"
#include "run/visitors/margarita_2.hpp"

namespace orb::run {

void add_visitor_kinds(engine::KindTable& t) {
    t.add<Cohete>();
    t.add<Margarita>();
    t.add<Margarita2>();
    t.add<AlienRandom1>();
    t.add<Agujero>();
    t.add<Agujero2>();
    t.add<Agujero3>();
}

// Touching a flower doubles the multiplier, wherever it came from: the rocket's flower
// `margarita_2` counting as one is our choice, written at its touch (margarita_2.cpp).
void add_visitor_touch_rules(TouchTable& t) {
    t.add<Margarita>();
    t.add<Margarita2>();
}

}  // namespace orb::run
