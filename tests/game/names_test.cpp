// Names that are checked: every scene opened, swept with touches and a run played through
// miss no kind, sprite, path, font role, sound or layout; and a name that does not exist is
// counted and reported in the headless state.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "app/headless/runner.hpp"
#include "game/state_json.hpp"
#include "game/scenes.hpp"
#include "menus/menu_fixture.hpp"
#include "platform/assets/misses.hpp"
#include "platform/store/base64.hpp"

namespace orb {
namespace {

using testing::GameRun;
using testing::MenuRun;
using testing::save_with_language;

std::string listed(std::span<const assets::Miss> misses) {
    std::ostringstream o;
    for (const assets::Miss& m : misses) o << "\n  " << m.what << " '" << m.name << "' x" << m.count;
    return o.str();
}

// Taps a 3 x 3 grid over the view and the middle of everything with a box.
void sweep(MenuRun& run) {
    const std::string scene(run.scene());
    std::vector<std::pair<double, double>> points;
    for (double x : {60.0, 240.0, 420.0})
        for (double y : {100.0, 400.0, 700.0}) points.emplace_back(x, y);
    for (const engine::Entity* e : run.eng().everything())
        if (e->bbox()) points.push_back(run.middle(*e));
    for (const auto& [x, y] : points) {
        if (run.scene() != scene) return;
        run.tap(x, y);
        run.step(2);
    }
}

TEST(Names, EverySceneSweptAndRunsPlayedMissNoName) {
    assets::clear_misses();
    int opened = 0;
    for (const std::string& scene : game::scene_order()) {
        for (int idiomas : {1, 2}) {
            SCOPED_TRACE(scene + " in language " + std::to_string(idiomas));
            MenuRun run(scene, 2, save_with_language(idiomas));
            ++opened;
            run.step(30);
            sweep(run);
            run.step(200);  // wherever the touches led
        }
    }
    EXPECT_EQ(opened, 2 * static_cast<int>(game::scene_order().size()));

    // Runs at several levels, so the later blocks and visitors come, each to its game over
    // and into the next (a release away from the game-over buttons); every power in turn.
    for (const int expe : {0, 186495, 45442015}) {
        SCOPED_TRACE("experience " + std::to_string(expe));
        const std::string save = save_with_language(2) + "[exp]\ntot=\"" +
                                 store::base64_encode(std::to_string(expe)) + "\"\n[pixeles]\nomni=\"" +
                                 store::base64_encode("500") + "\"\n";
        GameRun run("Men_", 11, save);
        run.tap(240, 200);  // the menu goes, the animal falls into a run
        ASSERT_TRUE(run.step_until_scene("r_inicio", 600));
        std::mt19937 gen(static_cast<unsigned>(expe));
        std::uniform_real_distribution<double> xs(0, 480), ys(0, 700);  // clear of the way back
        int game_overs = 0;
        for (int frame = 0; frame < 4000 && run.scene() == "r_inicio"; ++frame) {
            if (frame % 300 == 0) run.st().poder = (frame / 300) % 5;
            switch (gen() % 10) {
                case 0: run.press(xs(gen), ys(gen)); break;
                case 1: run.release(xs(gen), ys(gen)); break;
                case 2: run.move(xs(gen), ys(gen)); break;
                default: break;
            }
            const bool alive = run.eng().exists("personaje");
            run.step();
            if (alive && !run.eng().exists("personaje")) ++game_overs;
        }
        EXPECT_GT(game_overs, 0) << "no run reached its game over; in " << run.scene() << " at " << run.game->frames();
    }
    EXPECT_TRUE(assets::misses().empty()) << "names asked for and not found:" << listed(assets::misses());
}

TEST(Names, AMissIsCountedAndReportedInTheState) {
    MenuRun run("r_inicio", 1, save_with_language(1));
    assets::clear_misses();
    EXPECT_EQ(run.eng().create("no_such_kind", 0, 0), nullptr);
    run.ctx().play("no_such_sound");
    run.ctx().play("no_such_sound");
    engine::Entity& e = run.the("volver");
    e.set_sprite("no_such_sprite");
    e.follow_path("no_such_path", 1, false, engine::PathEnd::Stop);
    run.canvas.draw_text("no_such_font", 0, 0, "x", render::Align::Left, render::Color::hex(0xFFFFFF));
    run.eng().goto_scene("no_such_scene");
    run.step();

    const std::string json = state_json(*run.game);
    for (const char* expected :
         {R"({"what":"kind","name":"no_such_kind","count":1})", R"({"what":"sound","name":"no_such_sound","count":2})",
          R"({"what":"sprite","name":"no_such_sprite","count":1})", R"({"what":"path","name":"no_such_path","count":1})",
          R"({"what":"font","name":"no_such_font","count":1})", R"({"what":"layout","name":"no_such_scene","count":1})"})
        EXPECT_NE(json.find(expected), std::string::npos) << expected << " in " << json.substr(json.find("\"misses\""));
    EXPECT_EQ(assets::misses().size(), 6u) << listed(assets::misses());
    assets::clear_misses();
    EXPECT_NE(state_json(*run.game).find(R"("misses":[],)"), std::string::npos);
}

}  // namespace
}  // namespace orb
