// The table of every entity kind, by the name scene layouts and queries use. Each group
// registers its kinds beside them; this only puts the groups together.
#include "animals/grid_kinds.hpp"
#include "animals/kinds.hpp"
#include "game/game.hpp"
#include "menus/menu_kinds.hpp"
#include "net/kinds.hpp"
#include "powers/kinds.hpp"
#include "powers/shop_kinds.hpp"
#include "run/kinds.hpp"
#include "services/kinds.hpp"
#include "shared/kinds.hpp"
#include "state/kinds.hpp"
#include "tutorial/kinds.hpp"

namespace orb {

engine::KindTable make_kind_table() {
    engine::KindTable t;
    state::add_state_kinds(t);
    shared::add_shared_kinds(t);
    run::add_run_kinds(t);
    powers::add_power_kinds(t);
    menus::add_menu_kinds(t);
    powers::add_power_shop_kinds(t);
    services::add_service_kinds(t);
    tutorial::add_tutorial_kinds(t);
    animals::add_animal_grid_kinds(t);
    animals::add_animal_kinds(t);
    net::add_net_kinds(t);
    return t;
}

}  // namespace orb
