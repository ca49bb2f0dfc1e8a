/*
 * Registers the tutorial's seven entity kinds in the engine's table, among them those that
 * pages.cpp and personaje_tutorial.cpp create by name.
 */
#include "tutorial/kinds.hpp"

#include "tutorial/a_esquivar_tuto.hpp"
#include "tutorial/chulo.hpp"
#include "tutorial/pages.hpp"
#include "tutorial/personaje_tutorial.hpp"
#include "tutorial/touch_tuto.hpp"

namespace orb::tutorial {

void add_tutorial_kinds(engine::KindTable& t) {
    t.add<Chulo>();
    t.add<PersonajeTutorial>();
    t.add<AEsquivarTuto>();
    t.add<TouchTuto>();
    t.add<Tutorial>();
    t.add<TextTuto>();
    t.add<Dibujarp>();
}

}  // namespace orb::tutorial
