// Touching things during a run: collection, omniblocks, the hit under power 1, death, glitch
// blocks, flowers and the scoring sensor, checked on the state, the save and the entities.
#include <gtest/gtest.h>

#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_3.hpp"
#include "run/blocks/a_esquivar_6.hpp"
#include "run/blocks/a_esquivar_7.hpp"
#include "run/blocks/a_esquivar_8.hpp"
#include "run/player/personaje.hpp"
#include "run/rules.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::RunScene;

// Colours 0, 1 and 2 read pazul, pamarillo and projo. Every other value falls through to pnegro,
// so a colour outside 0 to 3 would read the black counter and not fail.
double counter(const state::GameState& s, int colour) {
    return colour == 0 ? s.pazul : colour == 1 ? s.pamarillo : colour == 2 ? s.projo : s.pnegro;
}

// The handle of an entity just placed. It must resolve now, or a "gone afterwards" check on
// it would pass without the rules doing anything.
engine::Handle live_handle(RunScene& run, const engine::Entity& e) {
    const engine::Handle h = e.handle();
    EXPECT_EQ(run.eng().get(h), &e) << e.kind() << " does not resolve from its handle";
    return h;
}

// Two multipliers are tried so that a reward that ignores lvlexp cannot pass: at 4 the one block
// has to give 400 experience, 4 pixels and 4 points.
TEST(Collect, ABlockOfThePlanetsColourGivesExperiencePixelsAndPoints) {
    for (double lvlexp : {1.0, 4.0}) {
        RunScene run;
        run.st().lvlexp = lvlexp;
        const int colour = run.colour();
        auto& b = run.on_animal<run::AEsquivar>();
        // The handle is taken before the step because the step should remove the block. From then
        // on the tests ask the engine by handle and no longer read through the reference.
        const engine::Handle hb = live_handle(run, b);
        b.frame = colour;
        run.step();
        EXPECT_EQ(run.eng().get(hb), nullptr);
        EXPECT_EQ(run.st().expe, 100 * lvlexp);
        EXPECT_EQ(run.saved_encoded("exp", "tot"), 100 * lvlexp) << "experience is saved at once";
        EXPECT_EQ(counter(run.st(), colour), lvlexp);
        EXPECT_EQ(run.st().puntos, lvlexp);
        EXPECT_EQ(run.st().po, lvlexp);
        EXPECT_EQ(run.eng().count("dibujar_puntaje"), 1);
        EXPECT_EQ(run.saved("pixeles", "azul"), std::nullopt) << "pixels wait for the end of the run";
    }
}

// A big block is worth 4 pixels and points and a giant one 9, with 500 and 1000 experience, so
// experience does not grow in step with the points.
TEST(Collect, BigAndGiantBlocksAreWorthMore) {
    for (bool giant : {false, true}) {
        RunScene run;
        auto& b = run.on_animal<run::AEsquivar2>();
        const engine::Handle hb = live_handle(run, b);
        b.giant = giant;
        const int colour = run.colour();
        b.frame = colour;
        run.step();
        EXPECT_EQ(run.eng().get(hb), nullptr) << "a collected block is gone";
        EXPECT_EQ(run.st().expe, giant ? 1000 : 500);
        EXPECT_EQ(run.st().puntos, giant ? 9 : 4);
        EXPECT_EQ(counter(run.st(), colour), giant ? 9 : 4);
    }
}

// The planet shows 0 and the block 3, a mismatch that would normally kill, so only power 3 can
// explain that the animal is still there. The 4 pixels go to pnegro, chosen by the block's colour,
// and the planet's own counter stays at 0.
TEST(Collect, UnderPowerThreeAnyColourIsCollectedIntoItsOwnCounter) {
    RunScene run;
    run.planet()->set_colour(0);
    run.st().poder = 3;
    auto& b = run.on_animal<run::AEsquivar2>();
    const engine::Handle hb = live_handle(run, b);
    b.frame = 3;
    run.step();
    EXPECT_EQ(run.eng().get(hb), nullptr);
    EXPECT_EQ(run.st().pnegro, 4);
    EXPECT_EQ(run.st().pazul, 0);
    EXPECT_NE(run.animal(), nullptr);
}

// The colour matches and the block lies on the animal, so the tomado flag alone has to prevent the
// collection. The Sensor test below shows the flag being set when a block passes the sensor.
TEST(Collect, ABlockTheSensorCountedGivesNothing) {
    RunScene run;
    auto& b = run.on_animal<run::AEsquivar>();
    const engine::Handle hb = live_handle(run, b);
    b.frame = run.colour();
    b.tomado = true;
    run.step();
    EXPECT_NE(run.eng().get(hb), nullptr);
    EXPECT_EQ(run.st().expe, 0);
    EXPECT_EQ(run.st().puntos, 0);
}

// The flags say which counters the block feeds. The planet's 2 is matched by rojo, yet azul is
// paid as well: one pixel each, 2 points and 600 experience together.
TEST(TwoColourBlock, CountsEachOfItsColours) {
    RunScene run;
    run.planet()->set_colour(2);
    auto& b = run.on_animal<run::AEsquivar8>();
    const engine::Handle hb = live_handle(run, b);
    b.frame = 2;  // blue + red
    b.azul = 1;
    b.rojo = 1;
    b.amarillo = b.negro = 0;
    run.step();
    EXPECT_EQ(run.eng().get(hb), nullptr);
    EXPECT_EQ(run.st().expe, 600);
    EXPECT_EQ(run.st().pazul, 1);
    EXPECT_EQ(run.st().projo, 1);
    EXPECT_EQ(run.st().puntos, 2);
}

// Same block as above, but the planet is at 1 and amarillo is 0, so neither of its flags matches.
// The hit kills and pays nothing.
TEST(TwoColourBlock, WithoutThePlanetsColourItKills) {
    RunScene run;
    run.planet()->set_colour(1);
    auto& b = run.on_animal<run::AEsquivar8>();
    const engine::Handle hb = live_handle(run, b);
    b.frame = 2;
    b.azul = 1;
    b.rojo = 1;
    b.amarillo = b.negro = 0;
    run.step();
    EXPECT_EQ(run.animal(), nullptr);
    EXPECT_NE(run.eng().get(hb), nullptr) << "the block flies on";
    EXPECT_EQ(run.st().expe, 0);
}

TEST(Death, AWrongColourEndsTheRunAndLeavesRemains) {
    RunScene run;
    auto& b = run.on_animal<run::AEsquivar>();
    const engine::Handle hb = live_handle(run, b);
    // Adding one modulo 3 stays within 0 to 2 and differs from the planet's colour: 0 gives 1, and
    // 2 wraps round to 0.
    b.frame = (run.colour() + 1) % 3;
    // The position is copied now because the step removes the animal, and the remains are compared
    // with it below.
    const double x = run.animal()->x;
    run.step();
    EXPECT_EQ(run.animal(), nullptr);
    EXPECT_NE(run.eng().get(hb), nullptr) << "the block flies on";
    EXPECT_EQ(run.eng().count("zorro_parte"), 40);
    EXPECT_EQ(run.eng().count("zorro_parte_2"), 1);
    EXPECT_EQ(run.eng().count("zorro_parte_3"), 1);
    EXPECT_EQ(run.eng().count("punto"), 0);
    const engine::Entity* remains = run.eng().first("zorro_parte_2");
    ASSERT_NE(remains, nullptr);
    EXPECT_EQ(remains->x, x);
    // Afterwards blocks passing the planet score nothing.
    auto& later = run.eng().create<run::AEsquivar>(240, 388);
    // The path is ended before the coordinates are set, so that nothing carries the block away
    // from the spot where it is put.
    later.end_path();
    later.x = 240;
    later.y = 388;
    run.step();
    EXPECT_EQ(run.st().puntos, 0);
    // The remains come to rest on the planet.
    run.step(120);
    int resting = 0;
    // Each part adds 1 when both conditions hold. Zero vspeed alone would also count a part that
    // is just turning at the top of its flight; gravity switched off as well shows that it has
    // landed.
    for (engine::Entity* p : run.eng().all("zorro_parte")) resting += p->vspeed == 0 && p->gravity == 0;
    EXPECT_GT(resting, 0);
}

// The block is held still on the animal, so ten steps are ten frames of contact with a wrong
// colour. Each adds a death to the 5 in the save, which makes 15, while audio_golpe is still 1 at
// the end. A change to how often the hit is handled shows up in these counts.
TEST(PowerOne, AbsorbsTheHitEveryFrameOfContactCountsADeath) {
    RunScene run(1, "[kova]\nmuertes=\"NQ==\"\n");  // 5
    run.st().poder = 1;
    auto& b = run.on_animal<run::AEsquivar>();
    const engine::Handle hb = live_handle(run, b);
    b.frame = (run.colour() + 1) % 3;
    run.step(10);
    const run::Personaje* a = run.animal();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(run.eng().get(hb), nullptr);
    EXPECT_EQ(run.saved_encoded("kova", "muertes"), 15);
    EXPECT_TRUE(a->p1);
    EXPECT_EQ(a->cont, 12);
    EXPECT_EQ(a->audio_golpe, 1);
    EXPECT_EQ(a->alpha, 0.5);
    EXPECT_EQ(a->timer[5], 5);
}

// Frame 3 is a colour the planet does not start in, so both blocks are mismatched and an ordinary
// block would kill here. The xS values matter: block 6 with xS 1 is an omniblock drop, tested
// further down.
TEST(RocketAndOrbitBlocks, NeverKillWhateverTheirColour) {
    for (int k = 0; k < 2; ++k) {
        RunScene run;
        // The two calls return references to different classes, and the conditional operator needs
        // one common type, hence the casts to the base. The casts back below rely on k to tell
        // which class was made.
        engine::Entity& b = k == 0 ? static_cast<engine::Entity&>(run.on_animal<run::AEsquivar6>())
                                   : static_cast<engine::Entity&>(run.on_animal<run::AEsquivar7>());
        if (k == 0) static_cast<run::AEsquivar6&>(b).xS = 0;
        else static_cast<run::AEsquivar7&>(b).xS = 2;
        b.frame = 3;
        run.step();
        ASSERT_NE(run.animal(), nullptr);
        EXPECT_EQ(run.st().puntos, 1);
        EXPECT_EQ(run.st().expe, 100);
    }
}

// With multiplier 2 the block adds 2 to the 3 already held, giving 5 in the state and in the save,
// and 500 times 2 experience. The score stays at 0, since omniblocks are not points.
TEST(Omniblock, GivesOmniblocksTimesTheMultiplierAndExperience) {
    RunScene run;
    run.st().lvlexp = 2;
    run.st().pomni = 3;
    auto& b = run.on_animal<run::AEsquivar3>();
    const engine::Handle hb = live_handle(run, b);
    run.step();
    EXPECT_EQ(run.eng().get(hb), nullptr);
    EXPECT_EQ(run.st().pomni, 5);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 5);
    EXPECT_EQ(run.st().expe, 1000);
    EXPECT_EQ(run.st().puntos, 0);
    EXPECT_EQ(run.st().pb, "+2");
    EXPECT_EQ(run.st().pc, 5);
    EXPECT_EQ(run.eng().count("dibujar_puntajeconcuadros"), 1);
}

// Only xS differs from the rocket case above: with 1 the same class pays an omniblock and no
// point.
TEST(Omniblock, ARocketDropWithXsOneIsOne) {
    RunScene run;
    auto& b = run.on_animal<run::AEsquivar6>();
    const engine::Handle hb = live_handle(run, b);
    b.xS = 1;
    run.step();
    EXPECT_EQ(run.eng().get(hb), nullptr);
    EXPECT_EQ(run.st().pomni, 1);
    EXPECT_EQ(run.st().puntos, 0);
}

// With multiplier 2 each glitch takes 8 points and 2 pixels of a colour. Three of them bring the
// score to -24, pazul from 1 to -5 and pnegro from 0 to -6, so neither score nor counters stop at
// zero. The po value is the 8 of one glitch, not the sum.
TEST(Glitch, BelowLevelNineItAlwaysTakesPointsAndPixels) {
    RunScene run;
    run.st().lvlexp = 2;
    run.st().pazul = 1;
    for (int i = 0; i < 3; ++i) {
        run.on_animal("a_glitch");
        run.step();
    }
    EXPECT_EQ(run.st().puntos, -24);
    EXPECT_EQ(run.st().po, 8);
    EXPECT_EQ(run.st().pazul, -5);
    EXPECT_EQ(run.st().pnegro, -6);
    EXPECT_EQ(run.eng().count("a_glitch"), 0);
    EXPECT_EQ(run.eng().count("dibujar_puntaje_negativo"), 3);
    EXPECT_EQ(run.st().personaje, 1);
}

TEST(Glitch, FromLevelNineHalfTheGlitchesSwapToAnotherUnlockedAnimal) {
    std::string save = "[exp]\ntot=\"MjA3ODg=\"\ntom=1\n[desbloqueado]\n";  // level 9
    for (int n : {1, 3, 4, 7, 26}) save += std::to_string(n) + "=1\n";
    save += "0=1\n";  // names no animal: must never be chosen
    int swaps = 0;
    const int kTries = 400;
    for (int i = 0; i < kTries; ++i) {
        // Each try is a new run with its own seed, so every glitch starts from the same animal and
        // a score of 0, and the 400 outcomes repeat exactly from one test run to the next.
        RunScene run(static_cast<std::uint64_t>(i + 1), save);
        const double before = run.st().personaje;
        run.on_animal("a_glitch");
        run.step();
        const double after = run.st().personaje;
        // Picking the animal already in use would count as no swap, and the missing penalty would
        // then fail the check for -4 below.
        if (after != before) {
            ++swaps;
            EXPECT_TRUE(after == 3 || after == 4 || after == 7 || after == 26) << after;
            EXPECT_EQ(run.st().puntos, 0);
        } else {
            EXPECT_EQ(run.st().puntos, -4);
        }
    }
    // Half of 400 within 5 standard deviations (10).
    EXPECT_NEAR(swaps, kTries / 2, 50);
}

// At level 9 about half of the 20 glitches would try to swap, but animal 1 is the only one
// available. Each must fall back to the penalty, so the total is exactly 20 times -4, or -80.
TEST(Glitch, WithNoOtherAnimalUnlockedTheSwapBecomesThePenalty) {
    RunScene run(1, "[exp]\ntot=\"MjA3ODg=\"\ntom=1\n");
    for (int i = 0; i < 20; ++i) {
        run.on_animal("a_glitch");
        run.step();
    }
    EXPECT_EQ(run.st().personaje, 1);
    EXPECT_EQ(run.st().puntos, -80);
}

// Both flowers act on one run, and the multiplier is read again before each, so the second has to
// double the result of the first: from 1 it goes to 2 and then to 4.
TEST(Flower, DoublesTheMultiplier) {
    RunScene run;
    for (const char* kind : {"margarita", "margarita_2"}) {
        const double before = run.st().lvlexp;
        engine::Entity& f = run.on_animal(kind);
        const engine::Handle hf = live_handle(run, f);
        run.step();
        EXPECT_EQ(run.eng().get(hf), nullptr);
        EXPECT_EQ(run.st().lvlexp, before * 2);
    }
    EXPECT_EQ(run.eng().count("dibujar_exp_conflores"), 2);
}

// A kind the animal meets states its own rule; one added to the animal's list without a rule
// would be touched and do nothing. The grounds it stands on are the animal's own business.
TEST(TouchTable, EveryKindTheAnimalTouchesHasARuleButTheGrounds) {
    // The animal is built outside any scene, since only its list of touched kinds is read.
    const run::Personaje animal;
    std::size_t ruled = 0;
    for (std::string_view k : animal.collides_with()) {
        const bool ground = k == "bloque" || k == "bloque_movible";
        // The comparison works both ways: a block or flower without a rule fails, and so does a
        // ground that gains one.
        EXPECT_EQ(run::has_touch_rule(k), !ground) << k;
        if (!ground) ++ruled;
    }
    EXPECT_EQ(ruled, 11u);  // the nine block kinds and the two flowers
    EXPECT_FALSE(run::has_touch_rule("destruir"));
}

// A small block on the sensor gives 5 experience in each frame, 15 after three, but its single
// point only once. The big block gives 10 a frame, so two frames bring the total to 35, and it too
// adds just one point.
TEST(Sensor, ABlockPassingScoresOnceAndExperienceEveryFrame) {
    RunScene run;
    const engine::Entity* sensor_entity = run.eng().first("punto");
    ASSERT_NE(sensor_entity, nullptr);
    const engine::Entity& sensor = *sensor_entity;
    auto& b = run.eng().create<run::AEsquivar>(0, 0);
    b.end_path();
    b.x = sensor.x;
    b.y = sensor.y;
    b.hspeed = b.vspeed = 0;
    run.step(3);
    EXPECT_TRUE(b.tomado);
    EXPECT_EQ(run.st().puntos, 1);
    EXPECT_EQ(run.st().expe, 15);
    EXPECT_EQ(run.saved_encoded("exp", "tot"), 15);

    auto& big = run.eng().create<run::AEsquivar2>(0, 0);
    big.end_path();
    big.x = sensor.x;
    big.y = sensor.y;
    big.hspeed = big.vspeed = 0;
    // The first block has to go before the next steps, or it would go on adding its 5 a frame and
    // spoil the total of 35.
    run.eng().destroy(b);
    run.step(2);
    EXPECT_EQ(run.st().puntos, 2);
    EXPECT_EQ(run.st().expe, 35);
}

}  // namespace
}  // namespace orb
