#include "tutorial/kinds.hpp"

#include "tutorial/chulo.hpp"

namespace orb::tutorial {

void add_tutorial_kinds(engine::KindTable& t) { t.add<Chulo>(); }

}  // namespace orb::tutorial
