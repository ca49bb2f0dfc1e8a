/*
 * Registers the main menu's service buttons and the game-over share button with the engine's kind
 * table, by type.
 */
#include "services/kinds.hpp"

#include "services/achievements.hpp"
#include "services/leaderboards.hpp"
#include "services/login.hpp"
#include "services/sharet.hpp"

namespace orb::services {

void add_service_kinds(engine::KindTable& t) {
    t.add<Achievements>();
    t.add<Leaderboards>();
    t.add<Login>();
    t.add<Sharet>();
}

}  // namespace orb::services
