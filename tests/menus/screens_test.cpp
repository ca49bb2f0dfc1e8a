// Whole screens outside the run: every button fits the phone's view, is big enough for a
// finger and stands clear of the others and of the run's HUD. With ORB_SCREENSHOT_DIR set,
// the main menu with the games service is also saved there as a picture (the headless
// runner has no switch for the service; scripts/screenshots.sh makes the others).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "menus/menu_fixture.hpp"
#include "platform/render/png.hpp"

namespace orb {
namespace {

using testing::MenuRun;
using testing::save_with_language;

constexpr const char* kButtons[] = {"bandera1", "bandera2", "achievements", "leaderboards", "login",
                                    "goto_shop", "conf", "salir", "enes", "music", "sonido", "tutostart",
                                    "selectpersonaje", "omni", "poderes", "volver", "empezar", "goto_menu", "play"};

struct ScreenCase {
    const char* scene;
    bool service;
};

std::ostream& operator<<(std::ostream& o, const ScreenCase& c) { return o << c.scene << (c.service ? " service" : ""); }

class Screens : public ::testing::TestWithParam<ScreenCase> {};

bool sits_on(const engine::Entity& a, const engine::Entity& b) {
    // The sound indicator sits on the left end of the options' sound switch, on purpose.
    return (a.is("sonido") && b.is("music")) || (a.is("music") && b.is("sonido"));
}

TEST_P(Screens, ButtonsFitTheViewAndStandClear) {
    const ScreenCase& k = GetParam();
    MenuRun run(k.scene, 1, save_with_language(1));
    if (k.service) run.with_service();
    if (std::string_view(k.scene) == "r_inicio") run.eng().destroy_all("destruir");
    std::vector<const engine::Entity*> buttons;
    for (const char* kind : kButtons)
        for (const engine::Entity* e : run.eng().all(kind))
            if (e->visible) buttons.push_back(e);
    ASSERT_FALSE(buttons.empty());
    const double vx = run.eng().view_x, vy = run.eng().view_y;
    for (const engine::Entity* b : buttons) {
        const auto box = *b->bbox();
        EXPECT_GE(box.bottom - box.top, 64) << b->kind() << ": room for a finger";
        EXPECT_GE(box.right - box.left, 64) << b->kind();
        EXPECT_GE(box.left - vx, 0) << b->kind();
        EXPECT_LE(box.right - vx, 480) << b->kind();
        EXPECT_GE(box.top - vy, 0) << b->kind();
        EXPECT_LE(box.bottom - vy, 800) << b->kind();
        for (const engine::Entity* o : buttons) {
            if (o == b || sits_on(*b, *o)) continue;
            EXPECT_FALSE(box.overlaps(*o->bbox())) << b->kind() << " and " << o->kind();
        }
    }
    if (std::string_view(k.scene) == "r_inicio") {
        // Clear of the HUD: the pixel panel, the omniblocks, the level label, the progress bar.
        const engine::Box hud[] = {{30, 20, 110, 220}, {400, 30, 460, 95}, {360, 100, 470, 130}, {90, 760, 390, 784}};
        for (const engine::Entity* b : buttons)
            for (const engine::Box& h : hud) EXPECT_FALSE(b->bbox()->overlaps(h)) << b->kind();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Screens,
                         ::testing::Values(ScreenCase{"idioma", false}, ScreenCase{"Men_", false},
                                           ScreenCase{"Men_", true}, ScreenCase{"config", false},
                                           ScreenCase{"shop", false}, ScreenCase{"r_inicio", false}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + (info.param.service ? "_service" : "");
                         });

TEST(Screens, MainMenuWithTheServiceShowsEveryLabelAndKeepsTheHintOffTheAnimal) {
    MenuRun run("Men_", 1, save_with_language(2));
    run.with_service();
    run.step(38);
    for (const auto& [kind, label] : {std::pair{"achievements", "  Achievements"}, {"leaderboards", "  Leaderboards"},
                                      {"goto_shop", "  Animals"}, {"conf", "  Options"}})
        EXPECT_TRUE(run.shows("fuente_3", 240, run.the(kind).bbox()->top + 15, label)) << kind;
    EXPECT_LE(run.the("touch").bbox()->bottom, run.the("personaje").bbox()->top) << "the hand hangs above the animal";
    if (const char* dir = std::getenv("ORB_SCREENSHOT_DIR")) {
        run.eng().draw(run.canvas);
        EXPECT_TRUE(render::save_png(run.canvas, std::string(dir) + "/Men__service_en.png"));
    }
}

}  // namespace
}  // namespace orb
