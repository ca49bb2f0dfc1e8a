// Scripted runs: the headless runner's input scripts played into a run, reaching the main
// paths of the run — jumps, a fast drop with its shake, and a jump into each kind of thing
// that can be touched — each checked on the game state, the save file and the entities.
#include <gtest/gtest.h>

#include <functional>

#include "run/visitors/cohete.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::RunScene;

// Tap twice in the air: a jump and a double jump.
constexpr const char* kDoubleJump =
    "1 press 240 500\n"
    "2 release 240 500\n"
    "8 press 240 500\n"
    "9 release 240 500\n";

// A jump, then a swipe down within the press's own frame: the fast drop.
constexpr const char* kJumpThenDrop =
    "1 press 240 400\n"
    "2 release 240 400\n"
    "6 press 240 400\n"
    "6 move 240 470   # lower at once\n"
    "7 release 240 470\n";

TEST(ScriptedRun, AJumpAndADoubleJumpThenANewColourOnLanding) {
    RunScene run(3);
    auto* a = run.animal();
    const double ground = a->y;
    const int colour = run.colour();
    run.play_script(kDoubleJump, 9);
    EXPECT_EQ(a->doblesalto, 2);
    EXPECT_LT(a->y, ground - 60);
    EXPECT_EQ(run.colour(), colour);
    run.step_until_standing();
    EXPECT_EQ(a->y, ground);
    EXPECT_NE(run.colour(), colour);
    EXPECT_EQ(run.saved("exp", "tot"), std::nullopt) << "jumping alone earns nothing";
}

TEST(ScriptedRun, AFastDropShakesTheViewOnLanding) {
    RunScene run(3);
    auto* a = run.animal();
    run.play_script(kJumpThenDrop, 8);
    EXPECT_TRUE(a->caidar);
    EXPECT_EQ(a->gravity, 5);
    bool shook = false;
    for (int i = 0; i < 40; ++i) {
        run.step();
        shook |= run.eng().view_y != 0;
    }
    EXPECT_TRUE(shook);
    EXPECT_EQ(run.eng().view_y, 0) << "the shake ends";
    EXPECT_FALSE(a->caidar);
}

// Something put in the air above the animal, which a jump then reaches.
struct Touch {
    const char* name;
    const char* kind;
    std::function<void(RunScene&, engine::Entity&)> prepare;
    std::function<void(RunScene&)> check;
};

class JumpInto : public ::testing::TestWithParam<Touch> {};

TEST_P(JumpInto, TheJumpReachesItAndItsRuleApplies) {
    const Touch& t = GetParam();
    RunScene run(5, "[kova]\nmuertes=\"Mg==\"\n");  // 2 deaths before
    auto* a = run.animal();
    engine::Entity* e = run.eng().create(t.kind, a->x, a->y - 70);
    ASSERT_NE(e, nullptr);
    e->end_path();
    e->x = a->x;
    e->y = a->y - 70;
    e->hspeed = e->vspeed = e->gravity = 0;
    t.prepare(run, *e);
    run.play_script("1 press 240 500\n3 release 240 500\n", 12);
    t.check(run);
}

INSTANTIATE_TEST_SUITE_P(
    Things, JumpInto,
    ::testing::Values(
        Touch{"collection", "a_esquivar",
              [](RunScene& r, engine::Entity& e) { e.frame = r.colour(); },
              [](RunScene& r) {
                  EXPECT_EQ(r.st().puntos, 1);
                  EXPECT_EQ(r.saved_encoded("exp", "tot"), 100);
                  EXPECT_EQ(r.eng().count("a_esquivar"), 0);
                  EXPECT_EQ(r.eng().count("dibujar_puntaje"), 1);
              }},
        Touch{"death", "a_esquivar",
              [](RunScene& r, engine::Entity& e) { e.frame = (r.colour() + 1) % 3; },
              [](RunScene& r) {
                  EXPECT_EQ(r.animal(), nullptr);
                  EXPECT_EQ(r.eng().count("zorro_parte"), 40);
                  EXPECT_EQ(r.saved_encoded("kova", "muertes"), 3);
              }},
        Touch{"glitch", "a_glitch", [](RunScene&, engine::Entity&) {},
              [](RunScene& r) {
                  EXPECT_EQ(r.st().puntos, -4);
                  EXPECT_EQ(r.st().pazul, -1);
                  EXPECT_EQ(r.eng().count("dibujar_puntaje_negativo"), 1);
                  EXPECT_NE(r.animal(), nullptr);
              }},
        Touch{"flower", "margarita", [](RunScene&, engine::Entity&) {},
              [](RunScene& r) {
                  EXPECT_EQ(r.st().lvlexp, 2);
                  EXPECT_EQ(r.eng().count("margarita"), 0);
                  EXPECT_EQ(r.eng().count("dibujar_exp_conflores"), 1);
              }},
        Touch{"omniblock", "a_esquivar_3", [](RunScene&, engine::Entity&) {},
              [](RunScene& r) {
                  EXPECT_EQ(r.st().pomni, 1);
                  EXPECT_EQ(r.saved_encoded("pixeles", "omni"), 1);
                  EXPECT_EQ(r.saved_encoded("exp", "tot"), 500);
                  EXPECT_EQ(r.eng().count("dibujar_puntajeconcuadros"), 1);
              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedRun, ARocketCarryingThePlayersAnimalDropsAFlowerThatReachesIt) {
    RunScene run(8);
    auto& rocket = run.eng().create<run::Cohete>(-50, 600);
    rocket.I = 1;  // the fox, the animal being played
    bool dropped = false;
    for (int f = 0; f < 600 && run.st().lvlexp == 1; ++f) {
        run.step();
        dropped |= run.eng().count("margarita_2") > 0;
    }
    EXPECT_TRUE(dropped);
    EXPECT_EQ(run.st().lvlexp, 2) << "the flower rose into the animal";
    EXPECT_EQ(run.eng().count("a_esquivar_6"), 0) << "a rocket with the player's animal drops no block";
}

}  // namespace
}  // namespace orb
