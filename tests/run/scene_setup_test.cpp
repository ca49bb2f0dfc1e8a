// Scene set-ups, the star field and the planet, through the running game.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "context/ctx.hpp"
#include "run/world.hpp"
#include "support/game_fixture.hpp"

namespace orb {
namespace {

using testing::GameRun;

// The grid has 19 columns and 33 rows, 627 points in all. Forty independent draws would often hit
// one point twice, and the set drops such duplicates, so a size of 40 on each of 30 visits shows
// that repeats are excluded.
TEST(GridStars, FortyDifferentGridPointsOnEveryVisit) {
    GameRun run("r_inicio", 3);
    for (int visit = 0; visit < 30; ++visit) {
        std::set<std::pair<int, int>> points;
        const auto stars = run.eng().all("estrellas");
        ASSERT_EQ(stars.size(), 40u);
        for (const engine::Entity* s : stars) {
            const int x = static_cast<int>(s->x), y = static_cast<int>(s->y);
            EXPECT_EQ(s->x, x);
            EXPECT_EQ(x % 25, 0);
            EXPECT_EQ(y % 25, 0);
            EXPECT_GE(x, 0);
            EXPECT_LE(x, 450);
            EXPECT_GE(y, 0);
            EXPECT_LE(y, 800);
            EXPECT_EQ(s->depth, 30);
            points.insert({x, y});
        }
        EXPECT_EQ(points.size(), 40u);
        run.eng().restart_scene();
        run.step();
    }
}

// 150 visits with 40 stars each give the 6000 samples the bounds below are worked out for. The
// seed is fixed, so the outcome is the same each time the test runs.
TEST(Stars, SpritesFramesAndSpeedsFollowTheirOdds) {
    GameRun run("config", 5);
    int n = 0, first = 0, second = 0, third = 0;
    double max_speed = 0;
    std::set<int> start_frames;
    for (int visit = 0; visit < 150; ++visit) {
        for (const engine::Entity* s : run.eng().all("estrellas")) {
            ++n;
            ASSERT_NE(s->sprite, nullptr);
            if (s->sprite->name == "estrella_1") ++first;
            else if (s->sprite->name == "estrella_2") ++second;
            else if (s->sprite->name == "estrella_3") ++third;
            EXPECT_GE(s->frame_speed, 0);
            max_speed = std::max(max_speed, s->frame_speed);
            start_frames.insert(static_cast<int>(s->frame));
        }
        run.eng().restart_scene();
        run.step();  // one frame of twinkling (under 0.2) leaves the whole start frame as it was
    }
    // A star with any other sprite is counted in n but in none of the three groups, so the sum
    // would fall short.
    ASSERT_EQ(first + second + third, n);
    // 6000 stars: each share within 4 standard deviations of 1/6, 1/6, 2/3.
    const double sd6 = std::sqrt(n * (1.0 / 6) * (5.0 / 6));
    // For 6000 stars the deviation is about 29, so each rare sprite may miss 1000 by about 115.
    // The common one may miss 4000 by about 146.
    EXPECT_NEAR(first, n / 6.0, 4 * sd6);
    EXPECT_NEAR(second, n / 6.0, 4 * sd6);
    EXPECT_NEAR(third, n * 2.0 / 3, 4 * std::sqrt(n * (2.0 / 3) * (1.0 / 3)));
    EXPECT_EQ(start_frames, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_LT(max_speed, 0.2);
    // The upper bound alone would also accept a much narrower range; this one shows that speeds
    // come close to 0.2.
    EXPECT_GT(max_speed, 0.19);
}

// One star exactly on an edge is enough to prove that the edge can be drawn, so the loop stops
// once both have been seen. The limit of 600 visits, 12,000 stars, keeps it from running forever
// if an edge is left out.
TEST(ShopStars, TwentyAnywhereEdgesIncluded) {
    GameRun run("shop", 11);
    bool right_edge = false, bottom_edge = false;
    for (int visit = 0; visit < 600 && !(right_edge && bottom_edge); ++visit) {
        const auto stars = run.eng().all("estrellas");
        ASSERT_EQ(stars.size(), 20u);
        for (const engine::Entity* s : stars) {
            EXPECT_GE(s->x, 0);
            EXPECT_LE(s->x, 480);
            EXPECT_GE(s->y, 0);
            EXPECT_LE(s->y, 800);
            right_edge |= s->x == 480;
            bottom_edge |= s->y == 800;
        }
        run.eng().restart_scene();
        run.step();
    }
    EXPECT_TRUE(right_edge);
    EXPECT_TRUE(bottom_edge);
}

// The scenes are visited in a fixed order because each check builds on the state left by the one
// before. Moving the language scene or the options scene would change what the last checks mean.
TEST(SceneSetups, BackgroundsColoursAndPowerSaving) {
    GameRun run("Men_", 1, "[conf]\nsonido=1\n[kova]\ntp=\"NDI=\"\n");  // 42 games
    EXPECT_EQ(run.eng().background, render::Color::hex(0x02244C));
    EXPECT_EQ(run.st().color, render::Color::hex(0x02244C));
    EXPECT_TRUE(run.st().sonido);
    EXPECT_EQ(run.st().partidas, 42);
    EXPECT_EQ(run.device.power_saving, true);
    EXPECT_EQ(run.eng().count("estrellas"), 40);

    run.eng().goto_scene("r_inicio");
    run.step();
    // The menu has just turned power saving on, so false here can only come from entering the run.
    // The same false is what the options scene must leave untouched at the end.
    EXPECT_EQ(run.device.power_saving, false);
    EXPECT_EQ(run.eng().background, render::Color::hex(0x02244C));

    run.eng().goto_scene("idioma");
    run.step();
    EXPECT_EQ(run.eng().background, render::Color::hex(0x000000));
    // The colour in the state matters as well as the background, because the options scene takes
    // its background from it.
    EXPECT_EQ(run.st().color, render::Color::hex(0x000000));
    EXPECT_EQ(run.eng().count("estrellas"), 0);
    // Scenes that take the colour in use follow the language scene's black.
    run.eng().goto_scene("config");
    run.step();
    EXPECT_EQ(run.eng().background, render::Color::hex(0x000000));
    EXPECT_EQ(run.device.power_saving, false) << "the options scene leaves power saving alone";
}

TEST(SceneSetups, ReseedingMakesEveryVisitDifferent) {
    GameRun run("r_inicio", 1);
    // The positions are collected in a set, so two layouts compare equal whatever order the engine
    // lists the stars in.
    auto layout = [&] {
        std::set<std::pair<double, double>> pts;
        for (const engine::Entity* s : run.eng().all("estrellas")) pts.insert({s->x, s->y});
        return pts;
    };
    const auto a = layout();
    run.eng().restart_scene();
    run.step();
    EXPECT_NE(layout(), a);
    // ...and a headless run with the same seed repeats exactly.
    GameRun again("r_inicio", 1);
    std::set<std::pair<double, double>> b;
    for (const engine::Entity* s : again.eng().all("estrellas")) b.insert({s->x, s->y});
    EXPECT_EQ(b, a);
}

// The remembered scroll is the animal grid's: the grid opens there (within its page), while
// the animals screen, one view high, always opens at its top.
TEST(SceneSetups, TheAnimalGridOpensAtTheRememberedScrollAndTheAnimalsScreenAtItsTop) {
    const struct {
        const char* scene;
        double posicion;
        double top;  // < 0: the grid's lowest top
    } cases[] = {
        {"grid_personaje", 320, 320}, {"grid_personaje", 0, 0},  {"grid_personaje", 99999, -1},
        {"grid_personaje", -50, 0},   {"select_personaje", 320, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.scene) + " at " + std::to_string(k.posicion));
        GameRun run("start");
        // The scroll is stored before the scene change, as the grid reads it while opening.
        run.st().posicion = k.posicion;
        run.eng().goto_scene(k.scene);
        run.step();
        ASSERT_EQ(run.eng().scene(), k.scene);
        // The lowest top is the scene height less one view, so 99999 is brought back to the point
        // where the page's bottom edge meets the view's. A value of -50 is raised to 0.
        const double lowest = run.eng().scene_height() - engine::Engine::kViewHeight;
        EXPECT_EQ(run.eng().view_y, k.top < 0 ? lowest : k.top);
    }
}

// Comparing the whole set checks two things at once: colour 3 never comes up in 60 seeds, and each
// of the other three does.
TEST(Planet, StartsInAColourOtherThanBlack) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        GameRun run("r_inicio", seed);
        auto* w = run.eng().first<run::World>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->depth, 20);
        EXPECT_EQ(w->frame_speed, 0);
        seen.insert(w->colour());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

// Something standing in for the player's animal, which the planet turns for.
class AnimalStandIn : public engine::Entity {
public:
    // It carries the real animal's kind name, so a lookup by name finds it, while none of the real
    // animal's movement or touch code runs.
    static constexpr std::string_view kKind = "personaje";
    AnimalStandIn() : Entity(kKind) {}
};

class TutorialAnimalStandIn : public engine::Entity {
public:
    static constexpr std::string_view kKind = "personaje_tutorial";
    TutorialAnimalStandIn() : Entity(kKind) {}
};

// The score set before a frame and the angle the planet must gain in that one frame, negative when
// it turns backwards.
struct TurnCase {
    double puntos;
    double degrees;
};

class PlanetTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(PlanetTurn, SpeedsUpWithTheScoreWhileTheAnimalExists) {
    GameRun run("r_inicio");
    auto* w = run.eng().first<run::World>();
    run.eng().destroy_all("personaje");
    run.step();
    const double still = w->angle;
    run.step();
    EXPECT_EQ(w->angle, still) << "no animal, no turning";

    run.eng().create<AnimalStandIn>(240, 300);
    run.st().puntos = GetParam().puntos;
    const double before = w->angle;
    run.step();
    // The tolerance is for rounding, since a turn such as 7.95 degrees has no exact binary value.
    EXPECT_NEAR(w->angle - before, GetParam().degrees, 1e-9);
}

// The cases follow 3 degrees plus a twentieth of the score, at most 8. So 60 gives 3 + 3 = 6, 99
// gives 7.95, and 100 and 5000 both give 8. There is no lower limit: -60 stops the planet and -100
// turns it back by 2.
INSTANTIATE_TEST_SUITE_P(Scores, PlanetTurn,
                         ::testing::Values(TurnCase{0, 3}, TurnCase{60, 6}, TurnCase{99, 7.95},
                                           TurnCase{100, 8}, TurnCase{5000, 8}, TurnCase{-20, 2},
                                           TurnCase{-60, 0}, TurnCase{-100, -2}),
                         [](const auto& info) {
                             // Test names may not contain a minus sign, so it is spelled out: -20
                             // becomes minus20 and 60 becomes score60.
                             const long long p = static_cast<long long>(info.param.puntos);
                             return (p < 0 ? "minus" : "score") + std::to_string(p < 0 ? -p : p);
                         });

// Under the run's rule a score of 80 would give 7 degrees, so a turn of 3 shows that the score is
// ignored here.
TEST(Planet, TurnsSteadilyForTheTutorialAnimal) {
    GameRun run("r_tutorial");
    auto* w = run.eng().first<run::World>();
    ASSERT_NE(w, nullptr);
    run.eng().create<TutorialAnimalStandIn>(240, 300);
    run.st().puntos = 80;
    const double before = w->angle;
    run.step();
    EXPECT_NEAR(w->angle - before, 3, 1e-9);
}

// A scene, the origin remembered in it, and the scene the back key must lead to from there.
struct BackCase {
    const char* scene;
    double last_room_main;
    const char* leads_to;
    bool with_volver = false;  // the run's back button still stands (its answer wins)
};

class PlanetBackKey : public ::testing::TestWithParam<BackCase> {};

TEST_P(PlanetBackKey, LeadsByTheRememberedOrigin) {
    const BackCase& c = GetParam();
    GameRun run(c.scene);
    ASSERT_NE(run.eng().first("world"), nullptr) << c.scene << " needs its planet";
    // The origin has to be set after the scene is open, because entering the run writes 1 to it,
    // as the last test shows.
    run.st().last_room_main = c.last_room_main;
    // The planet's own answer shows once the run's back button is gone, as after a death.
    if (!c.with_volver) run.eng().destroy_all("volver");
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), c.leads_to);
}

// In the run only origin 1 leads to the menu, while 0 and 2 end in the run scene. With the back
// button standing, the shop wins whatever the origin. In the tutorial 2 leads to the options, and
// 0 and 1 to the menu.
INSTANTIATE_TEST_SUITE_P(
    Routes, PlanetBackKey,
    ::testing::Values(BackCase{"r_inicio", 1, "Men_"}, BackCase{"r_inicio", 0, "r_inicio"},
                      BackCase{"r_inicio", 2, "r_inicio"}, BackCase{"r_inicio", 1, "shop", true},
                      BackCase{"r_inicio", 0, "shop", true}, BackCase{"r_tutorial", 2, "config"},
                      BackCase{"r_tutorial", 1, "Men_"}, BackCase{"r_tutorial", 0, "Men_"}),
    [](const auto& info) {
        // Two cases share scene r_inicio and origin 1, so the suffix is needed to keep the test
        // names unique.
        return std::string(info.param.scene) + "_from_" +
               std::to_string(static_cast<int>(info.param.last_room_main)) +
               (info.param.with_volver ? "_with_volver" : "");
    });

// The origin starts at 0, so the 1 found afterwards must have been written on entering the run.
TEST(Planet, MarksTheMainMenuAsTheOriginInTheRun) {
    GameRun run("start");
    run.st().last_room_main = 0;
    run.eng().goto_scene("r_inicio");
    run.step();
    EXPECT_EQ(run.st().last_room_main, 1);
}

}  // namespace
}  // namespace orb
