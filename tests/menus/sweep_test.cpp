// A sweep of presses and releases over everything that can be touched in every scene, at many
// moments after the scene opens: the game never crashes and only ever takes the routes the
// screens allow. Each scene says what the sweep finds to touch there, so a scene whose
// controls went missing (or that has none yet) cannot pass by touching nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "menus/menu_fixture.hpp"
#include "game/scenes.hpp"

namespace orb {
namespace {

using testing::MenuRun;

struct SweepCase {
    std::set<std::string> routes;   // where a tap (no key) may lead
    std::set<std::string> touched;  // every kind with a box standing when the scene opens
};

// An empty `touched` says the scene has nothing to touch yet (its controls are to come).
const std::map<std::string, SweepCase> kScenes = {
    {"start", {{"idioma", "Men_"}, {"logo_splash"}}},
    {"idioma", {{"r_tutorial", "Men_"}, {"bandera1", "bandera2", "logoingame"}}},
    {"r_tutorial", {{"Men_"}, {"bloque", "chulo", "destruir", "dibujarp", "omnib", "sonido", "touch", "tutorial", "world"}}},
    {"config", {{"r_tutorial"}, {"enes", "fondo_textocolor", "logoingame", "music", "sonido", "tutostart", "vibra"}}},
    {"select_personaje",
     {{"Men_", "r_inicio", "grid_personaje"},
      {"boton_seleccionarpersonaje", "draw_animals", "goto_grid", "next_animal", "previous_animal"}}},
    {"grid_personaje", {{"Men_", "r_inicio"}, {"dibujarescogerpesonaje", "escogerpersonaje"}}},
    {"shop", {{"select_personaje", "omni_room", "p_room"}, {"logoingame", "omni", "poderes", "selectpersonaje"}}},
    {"p_room", {{}, {"comprar_nivel", "omnib", "poder_1", "poder_2", "poder_3", "poder_4"}}},
    {"omni_room", {{}, {"compraromni", "omnib"}}},
    {"Men_",
     {{"select_personaje", "config", "r_inicio"},
      {"achievements", "bloque_movible", "conf", "goto_shop", "leaderboards", "login", "logoingame", "personaje",
       "salir", "touch"}}},
    {"r_inicio",
     {{"Men_", "select_personaje"},
      {"agujero", "agujero_2", "agujero_3", "barra_carga", "bloque", "destruir", "icopoderes", "omnib", "personaje",
       "poder_1", "poder_2", "poder_3", "poder_4", "punto", "sonido", "volver", "world"}}},
    {"Cliente", {{}, {"bloque", "personaje", "world"}}},
    {"Servidor", {{}, {"world"}}},
};

// The kinds standing in a scene when it opens, except the star field.
std::vector<std::string> touchables(const std::string& scene) {
    MenuRun run(scene, 3);
    std::vector<std::string> kinds;
    std::set<std::string> seen;
    for (const engine::Entity* e : run.eng().everything()) {
        const std::string k(e->kind());
        if (k == "estrellas" || !e->bbox() || !seen.insert(k).second) continue;
        kinds.push_back(k);
    }
    return kinds;
}

class Sweep : public ::testing::TestWithParam<std::string> {};

TEST_P(Sweep, EveryTouchAtManyMomentsTakesOnlyAllowedRoutes) {
    const std::string scene = GetParam();
    ASSERT_TRUE(kScenes.count(scene)) << "a scene without its sweep: " << scene;
    const std::set<std::string>& allowed = kScenes.at(scene).routes;
    const std::vector<std::string> kinds = touchables(scene);
    EXPECT_EQ(std::set<std::string>(kinds.begin(), kinds.end()), kScenes.at(scene).touched)
        << "what the sweep touches in " << scene;
    int touches = 0;
    for (const std::string& kind : kinds) {
        for (int wait : {0, 1, 2, 4, 9, 17, 33, 65, 130}) {
            for (int hold : {0, 1, 7}) {
                SCOPED_TRACE(kind + " after " + std::to_string(wait) + " frames, held " + std::to_string(hold));
                MenuRun run(scene, 3, testing::save_with_language(1 + wait % 2));
                run.step(wait);
                if (run.scene() != scene) break;  // the scene moved on by itself (the splash)
                const engine::Entity* e = run.one(kind);
                if (!e) continue;
                const auto [x, y] = run.middle(*e);
                ++touches;
                run.press(x, y);
                run.step();
                run.step(hold);
                run.release(x, y);
                run.step(3);
                const std::string now(run.scene());
                EXPECT_TRUE(now == scene || allowed.count(now)) << scene << " -> " << now;
                EXPECT_TRUE(run.quits == 0 || scene == "Men_") << "only the menu's exit ends the game";
            }
        }
    }
    // Every kind found was touched at least once (a scene that moves on by itself, the
    // splash, still stands at the first moments).
    EXPECT_GE(touches, static_cast<int>(kinds.size())) << scene;
}

TEST(SweepGameOver, EveryTouchOnTheGameOverScreenTakesOnlyAllowedRoutes) {
    for (const char* kind : {"goto_menu", "selectpersonaje", "sharet", "touch", "dibujartextointer", "world"}) {
        for (int wait : {0, 3, 40}) {
            SCOPED_TRACE(std::string(kind) + " after " + std::to_string(wait) + " frames");
            MenuRun run("r_inicio", 5, testing::save_with_language(2));
            // Die at once: a block of another colour on the animal (no spawner to get there first).
            run.eng().destroy_all("destruir");
            run.step(40);
            engine::Entity* a = run.one("personaje");
            ASSERT_NE(a, nullptr);
            const int colour = run.eng().first("world")->frame_index();
            engine::Entity* b = run.eng().create("a_esquivar", a->x, a->y);
            b->end_path();
            b->x = a->x;
            b->y = a->y;
            b->frame = (colour + 1) % 3;
            for (int i = 0; i < 400 && !run.one("goto_menu"); ++i) run.step();
            ASSERT_NE(run.one("goto_menu"), nullptr);
            run.step(wait);
            const engine::Entity* e = run.one(kind);
            if (!e) continue;
            const auto [x, y] = run.middle(*e);
            run.press(x, y);
            run.step();
            run.release(x, y);
            run.step(2);
            const std::string now(run.scene());
            EXPECT_TRUE(now == "r_inicio" || now == "Men_" || now == "select_personaje") << now;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllScenes, Sweep, ::testing::ValuesIn(game::scene_order()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace orb
