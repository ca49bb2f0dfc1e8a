// The scene table: every scene has its layout, every kind a layout places exists, and the
// back key leaves each scene the way its row says, through the running game.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "game/scenes.hpp"
#include "menus/menu_fixture.hpp"
#include "platform/assets/assets.hpp"

// How a route reads in a failing check.
namespace orb::game {
void PrintTo(const BackRoute& r, std::ostream* o) {
    switch (r.kind) {
        case BackRoute::Kind::Stay: *o << "stay"; break;
        case BackRoute::Kind::Quit: *o << "quit"; break;
        case BackRoute::Kind::Scene: *o << "to " << r.scene; break;
    }
}
}  // namespace orb::game

namespace orb {
namespace {

using game::BackRoute;
using testing::MenuRun;
using testing::save_with_language;

TEST(SceneTable, EverySceneHasItsLayout) {
    ASSERT_FALSE(game::scene_table().empty());
    for (const game::SceneRow& row : game::scene_table()) {
        EXPECT_NE(assets::scene(row.layout), nullptr) << row.name << " has no layout '" << row.layout << "'";
        EXPECT_EQ(game::scene_layout(row.name), assets::scene(row.layout)) << row.name;
    }
    EXPECT_EQ(game::scene_without_layout(), std::nullopt);
}

TEST(SceneTable, EveryLayoutIsAScene) {
    std::set<std::string_view> layouts;
    for (const game::SceneRow& row : game::scene_table()) layouts.insert(row.layout);
    for (const assets::SceneLayout& l : assets::all_scenes())
        EXPECT_TRUE(layouts.count(l.name)) << "the layout " << l.name << " belongs to no scene";
}

TEST(SceneTable, EveryKindALayoutPlacesIsRegistered) {
    const engine::KindTable kinds = make_kind_table();
    int placed = 0;
    for (const assets::SceneLayout& l : assets::all_scenes()) {
        for (int i = 0; i < l.placement_count; ++i) {
            ++placed;
            EXPECT_TRUE(kinds.has(l.placements[i].kind)) << l.name << " places " << l.placements[i].kind;
        }
    }
    EXPECT_GT(placed, 0);
}

// --- Back key -----------------------------------------------------------------------------

constexpr double kOrigins[] = {0, 1, 2};  // last_room_main: a new run, the main menu, the options

// Where the back key is meant to lead from each scene, for each remembered origin.
BackRoute expected_route(std::string_view scene, double origin) {
    if (scene == "start") return BackRoute::stay();
    if (scene == "Men_") return BackRoute::quit();
    if (scene == "r_tutorial") return BackRoute::to(origin == 2 ? "config" : "Men_");
    if (scene == "select_personaje" || scene == "grid_personaje") return BackRoute::to(origin == 1 ? "Men_" : "r_inicio");
    if (scene == "p_room" || scene == "omni_room") return BackRoute::to("shop");
    // During a run the back button `volver` stands and its answer, the shop hub, wins over
    // the planet's, whatever the origin; at game over the key leads to the menu (below).
    if (scene == "r_inicio") return BackRoute::to("shop");
    return BackRoute::to("Men_");  // idioma, config, shop, Cliente, Servidor
}

class BackRoutes : public ::testing::TestWithParam<std::string> {};

TEST_P(BackRoutes, TheKeyTakesTheRouteOfTheSceneRow) {
    const std::string scene = GetParam();
    for (const double origin : kOrigins) {
        SCOPED_TRACE(scene + " with last_room_main " + std::to_string(static_cast<int>(origin)));
        MenuRun run(scene, 1, save_with_language(1));
        run.step(5);
        ASSERT_EQ(run.scene(), scene);
        run.st().last_room_main = origin;
        const BackRoute route = game::back_route(run.ctx());
        EXPECT_EQ(route, expected_route(scene, origin));

        run.key(engine::Key::Back);
        run.step();
        switch (route.kind) {
            case BackRoute::Kind::Stay:
                EXPECT_EQ(run.scene(), scene);
                EXPECT_EQ(run.quits, 0);
                break;
            case BackRoute::Kind::Scene:
                EXPECT_EQ(run.scene(), route.scene);
                EXPECT_EQ(run.quits, 0);
                break;
            case BackRoute::Kind::Quit:
                EXPECT_EQ(run.quits, 1);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, BackRoutes, ::testing::ValuesIn(game::scene_order()),
                         [](const auto& info) { return info.param; });

TEST(BackRoutes, AtGameOverTheRunIsLeftForTheMenu) {
    MenuRun run("r_inicio", 1, save_with_language(1));
    run.eng().destroy_all("destruir");
    run.eng().destroy_all("volver");  // the death takes the run's back button away
    run.eng().create("selectpersonaje", run.eng().view_x, 720);  // the game-over animals button
    ASSERT_EQ(run.st().last_room_main, 0);
    EXPECT_EQ(game::back_route(run.ctx()), BackRoute::to("Men_"));
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "Men_");
}

// The shop hub has no way in but the back key: from the run, and back from the powers screen
// and the exchange it leads to; its own back key leaves for the menu.
TEST(BackRoutes, TheShopIsReachedFromTheRunAndLeadsToBothOfItsScreensAndBack) {
    MenuRun run("r_inicio", 1, save_with_language(1));
    run.step(5);
    const auto back_to = [&run](std::string_view scene) {
        run.key(engine::Key::Back);
        run.step();
        ASSERT_EQ(run.scene(), scene);
        run.step(3);
    };
    const auto tap_to = [&run](std::string_view button, std::string_view scene) {
        run.tap_on(button);
        run.step();
        ASSERT_EQ(run.scene(), scene) << "through " << button;
        run.step(3);
    };
    back_to("shop");
    tap_to("poderes", "p_room");
    back_to("shop");
    tap_to("omni", "omni_room");
    back_to("shop");
    back_to("Men_");
}

TEST(BackRoutes, TheLanScenesAreReachedFromTheRunAndLeftForTheMenu) {
    for (const auto& [key, scene] : {std::pair{engine::Key::Enter, "Cliente"}, {engine::Key::Left, "Servidor"}}) {
        MenuRun run("r_inicio", 1, save_with_language(1));
        run.key(key);
        run.step();
        ASSERT_EQ(run.scene(), scene);
        run.key(engine::Key::Back);
        run.step();
        EXPECT_EQ(run.scene(), "Men_") << scene;
    }
}

}  // namespace
}  // namespace orb
