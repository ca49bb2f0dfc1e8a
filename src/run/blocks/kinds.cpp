/*
 * Enters the block classes in two tables, one of entity kinds for the engine and one of rules for
 * the animal's touch. The lists are separate, so a new block that reacts to touch needs a line in
 * both.
 */
#include "run/kinds.hpp"
#include "run/rules.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_3.hpp"
#include "run/blocks/a_esquivar_4.hpp"
#include "run/blocks/a_esquivar_5.hpp"
#include "run/blocks/a_esquivar_6.hpp"
#include "run/blocks/a_esquivar_7.hpp"
#include "run/blocks/a_esquivar_8.hpp"
#include "run/blocks/a_glitch.hpp"
#include "run/blocks/destruir.hpp"

namespace orb::run {

void add_block_kinds(engine::KindTable& t) {
    // The spawner is an entity like the blocks, so it is registered here although it has no touch
    // rule.
    t.add<Destruir>();
    t.add<AEsquivar>();
    t.add<AEsquivar2>();
    t.add<AEsquivar3>();
    t.add<AEsquivar4>();
    t.add<AEsquivar5>();
    t.add<AEsquivar6>();
    t.add<AEsquivar7>();
    t.add<AEsquivar8>();
    t.add<AGlitch>();
}

// Each block kind's own rule for the animal's touch (the spawner has none).
void add_block_touch_rules(TouchTable& t) {
    t.add<AEsquivar>();
    t.add<AEsquivar2>();
    t.add<AEsquivar3>();
    t.add<AEsquivar4>();
    t.add<AEsquivar5>();
    t.add<AEsquivar6>();
    t.add<AEsquivar7>();
    t.add<AEsquivar8>();
    t.add<AGlitch>();
}

}  // namespace orb::run
