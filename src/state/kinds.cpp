/*
 * Registers the start-up splash with the engine's kind table.
 */
#include "state/kinds.hpp"

#include "state/logo_splash.hpp"

namespace orb::state {

void add_state_kinds(engine::KindTable& t) { t.add<LogoSplash>(); }

}  // namespace orb::state
