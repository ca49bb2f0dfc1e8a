// Every folder that registers kinds explains them in its README table: a kind registered
// without a line there is a kind a newcomer cannot look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "animals/grid_kinds.hpp"
#include "animals/kinds.hpp"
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
namespace {

// Runs one registration on a fresh table, so the names are that group's alone. They are copied
// into strings because the table ends with this function.
std::vector<std::string> names_of(const std::function<void(engine::KindTable&)>& add) {
    engine::KindTable t;
    add(t);
    std::vector<std::string> out;
    for (std::string_view n : t.names()) out.emplace_back(n);
    return out;
}

// A folder's README (empty where the folder has none).
std::string read_readme(const std::string& folder) {
    std::stringstream s;
    std::ifstream in(std::string(ORB_SOURCE_DIR) + "/src/" + folder + "/README.md");
    // A file that cannot be opened leaves the stream empty, which the test then reports as a
    // missing README.
    if (in) s << in.rdbuf();
    return s.str();
}

// The folder is relative to src and also labels the failures.
struct Group {
    const char* folder;
    std::function<void(engine::KindTable&)> add;
};

TEST(FolderTables, EveryRegisteredKindHasALineInItsFoldersTable) {
    // The run's own kinds are those its registration adds beside its folders' groups.
    const auto run_core = [](engine::KindTable& t) {
        // Collects what the subfolders register, to be subtracted from the whole: a block kind is
        // looked up in run/blocks, not in run. A new group under run needs a line here and a row
        // below, or its kinds are demanded of run's own README.
        engine::KindTable groups;
        run::add_player_kinds(groups);
        run::add_block_kinds(groups);
        run::add_visitor_kinds(groups);
        run::add_hud_kinds(groups);
        run::add_end_kinds(groups);
        engine::KindTable all;
        run::add_run_kinds(all);
        // Only the names are read later, so a null entry is enough.
        for (std::string_view n : all.names())
            if (!groups.has(n)) t.add(n, nullptr);
    };
    const Group groups[] = {
        {"run", run_core},
        {"run/player", run::add_player_kinds},
        {"run/blocks", run::add_block_kinds},
        {"run/visitors", run::add_visitor_kinds},
        {"run/hud", run::add_hud_kinds},
        {"run/end", run::add_end_kinds},
        {"shared", shared::add_shared_kinds},
        {"menus", menus::add_menu_kinds},
        {"powers", [](engine::KindTable& t) {
             // Both registrations share one README, so they fill one table.
             powers::add_power_kinds(t);
             powers::add_power_shop_kinds(t);
         }},
        {"services", services::add_service_kinds},
        {"net", net::add_net_kinds},
        {"tutorial", tutorial::add_tutorial_kinds},
        {"state", state::add_state_kinds},
        {"animals", [](engine::KindTable& t) {
             animals::add_animal_kinds(t);
             animals::add_animal_grid_kinds(t);
         }},
    };
    for (const Group& g : groups) {
        const std::string readme = read_readme(g.folder);
        // Stops the whole test, while the checks below go on and gather every fault.
        ASSERT_FALSE(readme.empty()) << g.folder << " has no README";
        const auto kinds = names_of(g.add);
        // A group that registers nothing would otherwise pass, with no name to look up.
        EXPECT_FALSE(kinds.empty()) << g.folder;
        // The spacing must match exactly, and the closing backtick keeps omni from being satisfied
        // by a row for omni_room.
        for (const std::string& k : kinds)
            EXPECT_NE(readme.find("| `" + k + "` |"), std::string::npos) << g.folder << ": " << k;
    }
}

}  // namespace
}  // namespace orb
