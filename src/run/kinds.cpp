/*
 * Puts World in the table, then passes the same table to each group's own function.
 */
#include "run/kinds.hpp"

#include "run/world.hpp"

namespace orb::run {

void add_run_kinds(engine::KindTable& t) {
    t.add<World>();
    add_player_kinds(t);
    add_block_kinds(t);
    add_visitor_kinds(t);
    add_hud_kinds(t);
    add_end_kinds(t);
}

}  // namespace orb::run
