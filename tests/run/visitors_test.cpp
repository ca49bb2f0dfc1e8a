// Rockets, flowers, the alien and the decor, through the running game.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "context/ctx.hpp"
#include "run/visitors/alien_random_1.hpp"
#include "shared/bloque_destruido.hpp"
#include "shared/bloque_movible.hpp"
#include "run/visitors/cohete.hpp"
#include "run/visitors/margarita.hpp"
#include "run/visitors/margarita_2.hpp"
#include "shared/parte_padre.hpp"
#include "run/run_fixture.hpp"
#include "support/game_fixture.hpp"

namespace orb {
namespace {

using testing::GameRun;
using testing::RunScene;

// Left of the view, whose x runs from 0 to 480, so a rocket made here crosses the whole of it.
constexpr double kRocketX = -50, kRocketY = 600;

// Steps until the entity is gone or the budget runs out; true if it went. `each` sees the
// entity after every frame it survives.
template <class Each>
bool step_until_gone(GameRun& run, engine::Handle h, int max_frames, Each&& each) {
    // The handle is looked up again after each step because the step may destroy the entity. In
    // the frame it goes, `each` is not called, so callers see only living entities. The budget
    // turns an entity that stays into a false result instead of an endless loop.
    for (int i = 0; i < max_frames; ++i) {
        run.step();
        engine::Entity* e = run.eng().get(h);
        if (!e) return true;
        each(*e);
    }
    return false;
}

// A rocket held still at a point, off its path.
run::Cohete& parked_rocket(GameRun& run, double x, double y, int passenger) {
    run::Cohete& r = run.eng().create<run::Cohete>(x, y);
    // Creation puts a rocket on its path, which would carry it off. The path ends first, and x and
    // y are then written again so that the requested point holds.
    r.end_path();
    r.x = x;
    r.y = y;
    // Replaces the passenger drawn at random on creation, so the caller decides whether the load
    // is a flower or a block.
    r.I = passenger;
    return r;
}

// --- Rockets ----------------------------------------------------------------------------

TEST(Rocket, CarryingThePlayersAnimalItDropsAFlowerAtItsOwnPositionThatRisesToTheAnimal) {
    // Both ends of the passenger range and one number between them.
    for (int passenger : {1, 17, 38}) {
        SCOPED_TRACE(passenger);
        RunScene run(static_cast<std::uint64_t>(passenger));
        ASSERT_NE(run.animal(), nullptr);
        // The load depends on whether the rocket's `I` equals `personaje`, so both get the same
        // number.
        run.st().personaje = passenger;
        run::Cohete& r = run.eng().create<run::Cohete>(kRocketX, kRocketY);
        r.I = passenger;
        const engine::Handle h = r.handle();
        double at_x = 0, at_y = 0;
        bool dropped = false;
        for (int i = 0; i < 300 && !dropped; ++i) {
            // Read before the step because the drop is made at the position the rocket had on
            // entering the frame. After the step it has already flown on, and the exact
            // comparisons below would fail.
            at_x = r.x;
            at_y = r.y;
            run.step();
            // Must come before `r.tomado` is read: `r` is a plain reference, and a rocket that had
            // removed itself could no longer be read through it.
            ASSERT_NE(run.eng().get(h), nullptr) << "the rocket left before passing the animal";
            dropped = r.tomado;
        }
        ASSERT_TRUE(dropped);
        EXPECT_LE(std::abs(at_x - run.animal()->x), 5);
        EXPECT_EQ(run.eng().count("a_esquivar_6"), 0);
        ASSERT_EQ(run.eng().count("margarita_2"), 1);
        const auto* f = run.eng().first<run::Margarita2>();
        EXPECT_EQ(f->x, at_x);
        EXPECT_EQ(f->y, at_y - 8);  // made where the rocket was, then one frame of rising
        EXPECT_EQ(f->vspeed, -8);
        EXPECT_FALSE(f->tomado);

        // The rocket flies under the planet, so the flower rises straight into the animal
        // standing on top, and picking it up doubles the multiplier like any flower.
        const double before = run.st().lvlexp;
        // 80 frames at 8 units are 640 units of rise, enough to leave through the top as well. The
        // flower being gone therefore does not prove it was picked up; the doubled multiplier
        // below does.
        for (int i = 0; i < 80 && run.eng().count("margarita_2") > 0; ++i) run.step();
        EXPECT_EQ(run.eng().count("margarita_2"), 0);
        EXPECT_EQ(run.st().lvlexp, before * 2);
    }
}

TEST(Rocket, CarryingAnotherAnimalItDropsARisingBlock) {
    RunScene run(4);
    run.st().personaje = 12;
    // Passenger 13 against player 12, parked at offset 0 from the animal, so the first frame
    // already decides the drop.
    run::Cohete& r = parked_rocket(run, run.animal()->x, kRocketY, 13);
    run.step();
    EXPECT_TRUE(r.tomado);
    EXPECT_EQ(run.eng().count("margarita_2"), 0);
    ASSERT_EQ(run.eng().count("a_esquivar_6"), 1);
    // The block rises at the same speed as the dropped flower.
    EXPECT_EQ(run.eng().first("a_esquivar_6")->vspeed, -8);
}

TEST(Rocket, PassengersAreAnimalsOneTo38AtSpeedsFourToTen) {
    GameRun run("r_inicio", 9);
    std::map<int, int> passengers;
    std::set<double> speeds;
    constexpr int kRockets = 3800;
    // No frame is stepped here: passenger and speed are both settled on creation. Each rocket is
    // destroyed at once so that they do not pile up.
    for (int i = 0; i < kRockets; ++i) {
        run::Cohete& r = run.eng().create<run::Cohete>(kRocketX, kRocketY);
        ++passengers[r.I];
        speeds.insert(r.path_speed());
        EXPECT_TRUE(r.on_path());
        EXPECT_FALSE(r.tomado);
        run.eng().destroy(r);
    }
    // The map holds only numbers that came up. 38 distinct whole numbers with 1 the lowest and 38
    // the highest leave no gap between them.
    ASSERT_EQ(passengers.size(), 38u);
    EXPECT_EQ(passengers.begin()->first, 1);
    EXPECT_EQ(passengers.rbegin()->first, 38);  // never 39
    // 100 expected each; 5 standard deviations either side.
    for (const auto& [number, n] : passengers) {
        EXPECT_GT(n, 50) << number;
        EXPECT_LT(n, 150) << number;
    }
    // Exact comparison of doubles works because the speeds are whole numbers. The set also shows
    // that each of the seven speeds occurs.
    EXPECT_EQ(speeds, (std::set<double>{4, 5, 6, 7, 8, 9, 10}));
}

TEST(Rocket, ThePlayerOfAnimal39NeverGetsAFlowerThoughEveryRocketDrops) {
    RunScene run(11);
    // Passengers stop at 38, so no rocket can match this player and each load has to be a block.
    run.st().personaje = 39;
    std::vector<engine::Handle> rockets;
    // Handles are kept instead of references because the rockets leave at different times, and a
    // handle can still be asked about after its rocket has gone.
    for (int i = 0; i < 120; ++i) rockets.push_back(run.eng().create<run::Cohete>(kRocketX, kRocketY).handle());
    std::set<std::uint64_t> dropped;
    // Flown level, the 630 units from -50 to 580 take about 158 frames at the slowest speed, 4, so
    // 400 leaves ample room.
    for (int frame = 0; frame < 400 && run.eng().count("cohete") > 0; ++frame) {
        run.step();
        // Checked in each frame, since a flower could be dropped and picked up again before the
        // loop ends.
        ASSERT_EQ(run.eng().count("margarita_2"), 0);
        // `tomado` can be read only while the rocket lives, so it is collected along the way. It
        // stays true after the drop, and the set ignores the repeated ids.
        for (engine::Handle h : rockets)
            if (auto* r = run.eng().get_as<run::Cohete>(h); r && r->tomado) dropped.insert(h.id);
    }
    EXPECT_EQ(run.eng().count("cohete"), 0);  // every speed gets past the right edge
    // No rocket can leap over the animal: the reach from -5 to 5 is 10 wide with both ends
    // included, and the top speed is 10 a frame. From offset -6, for instance, the fastest lands
    // on 4.
    EXPECT_EQ(dropped.size(), rockets.size());
}

// One parking place relative to the animal, and whether a rocket held there lets go of its load.
struct Reach {
    double offset;  // rocket x minus the animal's x
    bool drops;
};

// Lets GoogleTest name the failing case in words instead of printing the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const Reach& r) { return o << "offset " << r.offset; }

class RocketReach : public ::testing::TestWithParam<Reach> {};

TEST_P(RocketReach, DropsOnlyWithinFiveOfTheAnimalBothEndsIncluded) {
    RunScene run(5);
    // The rocket does not move, so its offset is the same in each of the three frames and the edge
    // is tested exactly. Passenger 2 is not the animal being played, so a drop shows up as a
    // block.
    run::Cohete& r = parked_rocket(run, run.animal()->x + GetParam().offset, kRocketY, 2);
    run.step(3);
    EXPECT_EQ(r.tomado, GetParam().drops);
    EXPECT_EQ(run.eng().count("a_esquivar_6"), GetParam().drops ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, RocketReach,
                         ::testing::Values(Reach{-5.5, false}, Reach{-5, true}, Reach{0, true},
                                           Reach{5, true}, Reach{5.01, false}, Reach{40, false}));

TEST(Rocket, OneThatStartsPastTheAnimalDropsNothingAndLeaves) {
    RunScene run(6);
    // 20 to the right is already outside the reach of 5, and the flight to the right only widens
    // the distance.
    run::Cohete& r = run.eng().create<run::Cohete>(run.animal()->x + 20, kRocketY);
    bool dropped = false;
    EXPECT_TRUE(step_until_gone(run, r.handle(), 300, [&](engine::Entity& e) {
        dropped = dropped || static_cast<run::Cohete&>(e).tomado;
    }));
    EXPECT_FALSE(dropped);
    // The passenger is random here, so either load could have been made; the sum rules out both.
    EXPECT_EQ(run.eng().count("a_esquivar_6") + run.eng().count("margarita_2"), 0);
}

TEST(Rocket, DropsNothingOnceTheAnimalIsGone) {
    for (bool own_animal : {false, true}) {
        RunScene run(7);
        run::Cohete& r = run.eng().create<run::Cohete>(kRocketX, kRocketY);
        // The player is matched to the passenger already drawn, so this pass covers the flower and
        // not just the block.
        if (own_animal) run.st().personaje = r.I;
        // At most 30 units at the top speed, from -50 to -20. The animal is thus removed while the
        // rocket is still on its way, which the assertion confirms.
        run.step(3);
        ASSERT_LT(r.x, 200);
        run.eng().destroy(*run.animal());
        EXPECT_TRUE(step_until_gone(run, r.handle(), 300, [&](engine::Entity& e) {
            EXPECT_FALSE(static_cast<run::Cohete&>(e).tomado);
        }));
        EXPECT_EQ(run.eng().count("a_esquivar_6") + run.eng().count("margarita_2"), 0);
    }
}

TEST(Rocket, DropsAtMostOnceEvenWhenItLingersOverTheAnimal) {
    for (bool own_animal : {false, true}) {
        RunScene run(8);
        run.st().personaje = 3;
        run::Cohete& r = parked_rocket(run, run.animal()->x, kRocketY, own_animal ? 3 : 4);
        // 12 frames lift the load at most 96 units, so it is still there to be counted. A rocket
        // that dropped in each frame would leave about a dozen.
        run.step(12);  // a rising load takes longer than this to reach the animal
        EXPECT_TRUE(r.tomado);
        EXPECT_EQ(run.eng().count("margarita_2"), own_animal ? 1 : 0);
        EXPECT_EQ(run.eng().count("a_esquivar_6"), own_animal ? 0 : 1);
    }
}

TEST(Rocket, RemovesItselfTheFrameAfterItsXPasses580) {
    // Along its path: it is seen past 580 once, then gone.
    for (std::uint64_t seed : {1, 2, 3}) {
        RunScene run(seed);
        run::Cohete& r = run.eng().create<run::Cohete>(kRocketX, kRocketY);
        int seen_past = 0;
        double last_x = 0;
        EXPECT_TRUE(step_until_gone(run, r.handle(), 300, [&](engine::Entity& e) {
            // Runs only for a rocket that survived the frame. At speed 8, one going from 576 to
            // 584 is counted once here; if it lived through another frame, this line would find
            // the count at 1 and fail.
            EXPECT_EQ(seen_past, 0) << "still there after being past 580";
            seen_past += e.x > 580;
            last_x = e.x;
        }));
        EXPECT_EQ(seen_past, 1);
        EXPECT_GT(last_x, 580);
    }
    // Held at a point: 580 itself is not past.
    for (const auto& [x, goes] : std::array<std::pair<double, bool>, 3>{{{580, false}, {580.5, true}, {700, true}}}) {
        RunScene run(4);
        // Only the handle is kept, because in two of the three cases the rocket is gone when it is
        // looked up below.
        const engine::Handle h = parked_rocket(run, x, kRocketY, 1).handle();
        run.step(2);
        EXPECT_EQ(run.eng().get(h) == nullptr, goes) << x;
    }
}

TEST(Rocket, DrawsItsPassengerOverItself) {
    // The flame and the passenger: with animal 1 aboard the picture holds the fox's orange,
    // which the rocket alone does not have.
    auto orange_pixels = [](GameRun& run, double cx, double cy) {
        int n = 0;
        for (int y = static_cast<int>(cy) - 30; y < cy + 30; ++y)
            for (int x = static_cast<int>(cx) - 40; x < cx + 45; ++x) {
                const render::Color c = run.canvas.at(x, y);
                // Adds 1 for a pixel with strong red, middling green and little blue. The bounds
                // are loose so that shades of the fox's orange count too.
                n += c.r > 180 && c.g > 60 && c.g < 150 && c.b < 80;
            }
        return n;
    };
    RunScene run(3);
    // Leaves the passenger as the only fox in the scene.
    run.eng().destroy(*run.animal());
    run.step();
    parked_rocket(run, 100, 650, 2);
    run.step();
    const int without_fox = orange_pixels(run, 100, 650);
    // The same rocket at the same point, with only the passenger changed, so extra orange can come
    // from nothing else. The canvas shows it only after another step.
    run.eng().first<run::Cohete>()->I = 1;
    run.step();
    EXPECT_GT(orange_pixels(run, 100, 650), without_fox + 20);
}

// --- Flowers ----------------------------------------------------------------------------

struct ApproachSpeed {
    double puntos;
    // Negative because the flower follows its path backwards, from the far end.
    double vcamino;
};

std::ostream& operator<<(std::ostream& o, const ApproachSpeed& a) { return o << a.puntos << " points"; }

class FlowerSpeed : public ::testing::TestWithParam<ApproachSpeed> {};

TEST_P(FlowerSpeed, MatchesTheBlocks) {
    GameRun run("r_inicio", 2);
    // Has to be set before the flower is made, since the speed is read straight after creation
    // with no frame in between.
    run.st().puntos = GetParam().puntos;
    auto& f = run.eng().create<run::Margarita>(-30, -30);
    EXPECT_EQ(f.vcamino, GetParam().vcamino);
    EXPECT_EQ(f.path_speed(), GetParam().vcamino);
}

// The expected speeds fit 10 plus a tenth of the score, held between 1 and 20 and negated: 50
// points give 15, -30 give 7, 400 stop at 20, and -100, which would come to 0, stops at 1.
INSTANTIATE_TEST_SUITE_P(Scores, FlowerSpeed,
                         ::testing::Values(ApproachSpeed{0, -10}, ApproachSpeed{50, -15},
                                           ApproachSpeed{100, -20}, ApproachSpeed{400, -20},
                                           ApproachSpeed{-30, -7}, ApproachSpeed{-100, -1}));

TEST(ApproachFlower, ComesDownTheApproachSpinsBouncesOffTheCoreAndLeaves) {
    // The spawner stays in this scene because its box is the core that the flower bounces off.
    RunScene run(12, std::nullopt, /*keep_spawner=*/true);
    run.eng().destroy(*run.animal());  // nobody to pick it up
    run.step();
    auto& f = run.eng().create<run::Margarita>(-30, -30);
    const engine::PathTrack* camino = run.eng().path("camino");
    ASSERT_NE(camino, nullptr);
    // Backwards and absolute: it starts at the path's far end, wherever it was made.
    EXPECT_EQ(f.x, camino->end().x);
    EXPECT_EQ(f.y, camino->end().y);
    EXPECT_EQ(f.frame_speed, 0);
    const double vcamino = f.vcamino;

    bool bounced = false;
    double last_angle = f.angle;
    EXPECT_TRUE(step_until_gone(run, f.handle(), 400, [&](engine::Entity& e) {
        // The angle just grows by 7 a frame, on the path and after the bounce alike, and is not
        // wrapped at 360.
        EXPECT_EQ(e.angle, last_angle + 7);
        last_angle = e.angle;
        // The first frame off the path is the bounce. With `vcamino` at -10, both speeds become
        // 10, to the right and down. The flag keeps these checks to that one frame.
        if (!bounced && !e.on_path()) {
            bounced = true;
            EXPECT_EQ(e.hspeed, -vcamino);
            EXPECT_EQ(e.vspeed, -vcamino);
            const auto core = run.eng().first("destruir")->bbox();
            EXPECT_TRUE(e.bbox()->overlaps(*core));
        }
    }));
    // Without this, a flower that vanished before reaching the core would pass, as the checks
    // above would not have run.
    EXPECT_TRUE(bounced);
}

TEST(ApproachFlower, IsNotRemovedWhileItsApproachBeginsBeyondTheEdge) {
    RunScene run(13);
    run.eng().destroy(*run.animal());
    run.step();
    auto& f = run.eng().create<run::Margarita>(-30, -30);
    // Guards the premise: if the flower began inside the 480 x 800 view, surviving the next frames
    // would prove nothing.
    ASSERT_FALSE(f.bbox()->overlaps(engine::Box{0, 0, 480, 800}));
    run.step(2);
    EXPECT_NE(run.eng().get(f.handle()), nullptr);
}

TEST(DroppedFlower, RisesSpinningAndIsRemovedOutOfTheScene) {
    RunScene run(14);
    run.eng().destroy(*run.animal());
    run.step();
    // From y 200 at 8 a frame, y reaches 0 after 25 frames, well within the budget of 100.
    auto& f = run.eng().create<run::Margarita2>(100, 200);
    EXPECT_EQ(f.frame_speed, 0);
    double last_y = f.y, last_angle = f.angle;
    int frames = 0;
    EXPECT_TRUE(step_until_gone(run, f.handle(), 100, [&](engine::Entity& e) {
        ++frames;
        EXPECT_EQ(e.y, last_y - 8);
        EXPECT_EQ(e.angle, last_angle + 7);
        last_y = e.y;
        last_angle = e.angle;
        EXPECT_GT(e.bbox()->bottom, 0) << "still there wholly above the scene";
    }));
    EXPECT_GE(frames, 200 / 8);  // it rose all the way out first
}

// --- The alien --------------------------------------------------------------------------

TEST(Alien, UnlocksAnimal38TheMomentItAppearsEvenIfTheRunEndsAtOnce) {
    GameRun run("r_inicio", 15);
    // Guards the premise that the animal is still locked, or the check after the alien's arrival
    // would pass without it.
    ASSERT_NE(run.saved_plain("desbloqueado", "38"), 1);
    run.eng().create("alien_random_1", -10, 620);
    // Asked for before any step, so an unlock left to the alien's first frame would be lost with
    // the scene.
    run.eng().goto_scene("Men_");
    // Written before a single frame has passed.
    EXPECT_EQ(run.saved("desbloqueado", "38"), "1");
    int unlocks = 0;
    // The save file and the platform are separate records: besides the saved value, exactly one
    // unlock call must have gone out.
    for (const auto& call : run.calls()) unlocks += call.op == "unlock" && call.key == "logro_animal_38";
    EXPECT_EQ(unlocks, 1);
    run.step();
    EXPECT_EQ(run.scene(), "Men_");
    EXPECT_EQ(run.saved_plain("desbloqueado", "38"), 1);
}

TEST(Alien, CrossesSlowlyAndRestsInSightUntilTheSceneEnds) {
    RunScene run(16);
    auto& a = run.eng().create<run::AlienRandom1>(-10, 620);
    EXPECT_EQ(a.frame_speed, 0.1);
    EXPECT_TRUE(a.on_path());
    EXPECT_EQ(a.path_speed(), 1);
    const engine::Handle h = a.handle();
    run.step(60);
    // Straight-line distance from the start, which cannot exceed the 60 units flown in 60 frames.
    // The lower bound leaves room for a path that bends, the upper one for rounding.
    const double travelled = std::hypot(a.x + 10, a.y - 620);
    EXPECT_GT(travelled, 50);  // one unit a frame, laid from its own start
    EXPECT_LE(travelled, 60.5);
    // Far more frames than the flight needs, so what follows looks at the alien at rest.
    run.step(2000);
    ASSERT_NE(run.eng().get(h), nullptr);
    EXPECT_FALSE(a.on_path());
    const double rest_x = a.x, rest_y = a.y;
    run.step(300);
    ASSERT_NE(run.eng().get(h), nullptr);
    EXPECT_EQ(a.x, rest_x);
    EXPECT_EQ(a.y, rest_y);
    const auto box = *a.bbox();
    const auto planet = *run.eng().first("world")->bbox();
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, 480);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.bottom, 800);
    EXPECT_FALSE(box.overlaps(planet)) << "it hovers beside the planet, not on it";
}

TEST(Alien, IsDrawnWithAWhiteOutline) {
    RunScene run(17);
    auto& a = run.eng().create<run::AlienRandom1>(-10, 620);
    // Off its path the alien stays at the chosen point, so the box read after the step matches the
    // picture drawn in it.
    a.end_path();
    a.x = 100;
    a.y = 650;
    run.step();
    // The search goes 4 pixels beyond the box on each side, as an outline can lie outside the
    // figure itself.
    const auto box = *a.bbox();
    int white = 0;
    for (int y = static_cast<int>(box.top) - 4; y < box.bottom + 4; ++y)
        for (int x = static_cast<int>(box.left) - 4; x < box.right + 4; ++x)
            white += run.canvas.at(x, y) == render::Color::hex(0xFFFFFF);
    EXPECT_GT(white, 40);
}

// --- Holes ------------------------------------------------------------------------------

struct Hole {
    std::string_view kind;
    double alpha;
    // Added to the angle in each frame.
    double spin;
    int depth;
    // Whether the hole sets its own depth again in each frame, undoing a change made from outside.
    bool keeps_its_depth;
};

std::ostream& operator<<(std::ostream& o, const Hole& h) { return o << h.kind; }

class Holes : public ::testing::TestWithParam<Hole> {};

TEST_P(Holes, SpinFadedBehindThePlanet) {
    const Hole& h = GetParam();
    GameRun run("r_inicio", 18);
    engine::Entity* e = run.eng().first(h.kind);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->alpha, h.alpha);
    EXPECT_EQ(e->depth, h.depth);
    // A greater depth is drawn further back.
    EXPECT_GT(e->depth, run.eng().first("world")->depth);
    const double start = e->angle;
    run.step(10);
    EXPECT_DOUBLE_EQ(e->angle, start + 10 * h.spin);
    // A depth none of the holes has, to tell them apart: after one frame the first kind is back at
    // 29, the other two still have 3.
    e->depth = 3;
    run.step();
    EXPECT_EQ(e->depth, h.keeps_its_depth ? h.depth : 3);
}

INSTANTIATE_TEST_SUITE_P(Decor, Holes,
                         ::testing::Values(Hole{"agujero", 0.4, 3, 29, true},
                                           Hole{"agujero_2", 0.7, 2, 27, false},
                                           Hole{"agujero_3", 1, 4, 28, false}));

// --- The menu's ground --------------------------------------------------------------------

TEST(Ground, ScrollsLeftAndWrapsWithoutAGap) {
    GameRun run("Men_", 19);
    ASSERT_EQ(run.eng().count("bloque_movible"), 8);
    // Each piece's x in the previous frame, by handle id, so that every piece is compared with
    // itself.
    std::map<std::uint64_t, double> last;
    for (auto* b : run.eng().all<shared::BloqueMovible>()) {
        last[b->handle().id] = b->x;
        EXPECT_TRUE(b->solid);
    }
    const render::Color sky = run.eng().background;
    int wraps = 0;
    for (int frame = 0; frame < 130; ++frame) {  // more than one whole turn of the ring
        run.step();
        std::set<double> slots;
        for (auto* b : run.eng().all<shared::BloqueMovible>()) {
            double& before = last[b->handle().id];
            // The pieces move left, so an x that grew can only be a wrap: 480 to the right less
            // the frame's 4, or 476 in all.
            if (b->x > before) {
                ++wraps;
                EXPECT_EQ(b->x, before + 480 - 4);
            } else {
                EXPECT_EQ(b->x, before - 4);
            }
            // `before` refers into the map, so this stores the x for the next frame.
            before = b->x;
            EXPECT_GE(b->x, 0);
            EXPECT_LE(b->x, 480);
            EXPECT_EQ(b->frame, 3);
            // Pieces a multiple of 60 apart leave the same remainder: 476 and 56 both give 56. One
            // value in the set therefore means the spacing has held, also across a wrap.
            slots.insert(std::fmod(b->x + 480, 60));
        }
        EXPECT_EQ(slots.size(), 1u) << "the pieces stay 60 apart";
        // Every column of the ground shows ground, never the sky behind it.
        for (int x = 0; x < 480; ++x)
            ASSERT_NE(run.canvas.at(x, 675), sky) << "gap at x " << x << ", frame " << frame;
    }
    EXPECT_EQ(wraps, 8);  // a turn of the ring is 120 frames: each piece wrapped once
}

TEST(Ground, CarriesTheAnimal) {
    GameRun run("Men_", 20);
    // Time for the animal to settle before its height is noted.
    run.step(30);
    const engine::Entity* a = run.eng().first("personaje");
    ASSERT_NE(a, nullptr);
    const double y = a->y;
    // Longer than the 120 frames of a full turn, so the animal's height is tested across the wraps
    // too.
    run.step(150);
    EXPECT_EQ(a->y, y);
    EXPECT_LE(a->bbox()->bottom, 660);
    EXPECT_GT(a->bbox()->bottom, 650);
}

TEST(Ground, EachPieceTakenAwayLeavesEightChunksByItsCorner) {
    std::set<double> dxs, dys, frames;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        GameRun run("Men_", seed);
        // A different number of frames per seed, so the pieces are broken at different places
        // along their way.
        run.step(static_cast<int>(seed));
        for (auto* b : run.eng().all<shared::BloqueMovible>()) {
            // Copied first, because the piece must not be read once it has been destroyed.
            const double bx = b->x, by = b->y;
            const int before = run.eng().count("bloque_destruido");
            run.eng().destroy(*b);
            const auto chunks = run.eng().all<shared::BloqueDestruido>();
            ASSERT_EQ(static_cast<int>(chunks.size()), before + 8);
            // The newest chunks are taken to be the last eight in the list; those of pieces broken
            // earlier stand before them.
            for (std::size_t i = chunks.size() - 8; i < chunks.size(); ++i) {
                const shared::BloqueDestruido& d = *chunks[i];
                // Heights are measured from 10 above the piece's y, so a chunk starts between 10
                // above and 10 below it.
                const double dx = d.x - bx, dy = d.y - (by - 10);
                EXPECT_EQ(dx, std::floor(dx));
                EXPECT_EQ(dy, std::floor(dy));
                EXPECT_GE(dx, 0);
                EXPECT_LE(dx, 30);
                EXPECT_GE(dy, 0);
                EXPECT_LE(dy, 20);
                dxs.insert(dx);
                dys.insert(dy);
                frames.insert(d.frame);
                EXPECT_EQ(d.frame_speed, 0);
                EXPECT_EQ(d.gravity, 1);
                EXPECT_TRUE(d.on_path());
                EXPECT_EQ(d.path_speed(), 8);
            }
        }
    }
    // Whole numbers from 0 to 30 are 31 values and from 0 to 20 are 21, so with the bounds checked
    // above, each possible offset came up among the 640 chunks.
    EXPECT_EQ(dxs.size(), 31u);
    EXPECT_EQ(dys.size(), 21u);
    EXPECT_EQ(frames, (std::set<double>{0, 1, 2, 3}));
}

TEST(Ground, ATapThatStartsARunBurstsTheWholeGround) {
    GameRun run("Men_", 21);
    run.step(10);
    run.tap(240, 200);
    EXPECT_EQ(run.eng().count("bloque_movible"), 0);
    // Eight pieces with eight chunks each.
    EXPECT_EQ(run.eng().count("bloque_destruido"), 64);
}

// --- Debris -------------------------------------------------------------------------------

TEST(Debris, IsThrownThenFalls) {
    // Five throws, each a different short flight: over many chunks every one is taken.
    GameRun run("Men_", 22);
    // Where each throw ends relative to its start, rounded so that tiny differences do not count
    // as separate throws.
    std::set<std::pair<long, long>> landings;
    for (int i = 0; i < 60; ++i) {
        auto& d = run.eng().create<shared::PartePadre>(240, 400);
        EXPECT_EQ(d.gravity, 1);
        const engine::Handle h = d.handle();
        // The bound keeps a throw that does not end from hanging the test; the assertion below
        // then reports it.
        for (int f = 0; f < 30 && run.eng().get(h)->on_path(); ++f) run.step();
        engine::Entity* e = run.eng().get(h);
        ASSERT_FALSE(e->on_path()) << "a throw is short";
        EXPECT_LT(e->y, 400);  // it went up
        landings.insert({std::lround(e->x - 240), std::lround(e->y - 400)});
        // Once the path is over, gravity 1 takes hold, and a few frames are enough for a downward
        // speed to show.
        run.step(3);
        EXPECT_GT(e->vspeed, 0);  // then it falls
        run.eng().destroy(*e);
    }
    EXPECT_EQ(landings.size(), 5u);
}

TEST(Debris, BothKindsComeToRestOnThePlanetsGround) {
    for (std::string_view kind : {shared::PartePadre::kKind, shared::BloqueDestruido::kKind}) {
        SCOPED_TRACE(kind);
        RunScene run(23);
        engine::Entity* d = run.eng().create(kind, 240, 250);
        ASSERT_NE(d, nullptr);
        // Cuts the throw short, so the piece drops from a known point above the planet.
        d->end_path();
        run.step(60);
        const auto ground = *run.eng().first("bloque")->bbox();
        EXPECT_EQ(d->vspeed, 0);
        // Exactly on the surface, neither sunk into it nor hovering above.
        EXPECT_EQ(d->bbox()->bottom, ground.top);
        const double y = d->y;
        // A further wait shows that the rest is lasting and not a momentary stop.
        run.step(30);
        EXPECT_EQ(d->y, y);
    }
}

}  // namespace
}  // namespace orb
