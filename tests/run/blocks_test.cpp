// The nine block kinds in the running game: set-up by level and power, speeds, paths, spins,
// the bounce off the core, leaving the scene, the magnet and colour powers, the blink, the
// two-colour code and the big-orbit chain.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "context/ctx.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_3.hpp"
#include "run/blocks/a_esquivar_4.hpp"
#include "run/blocks/a_esquivar_5.hpp"
#include "run/blocks/a_esquivar_6.hpp"
#include "run/blocks/a_esquivar_7.hpp"
#include "run/blocks/a_esquivar_8.hpp"
#include "run/blocks/a_glitch.hpp"
#include "run/blocks/destruir.hpp"
#include "run/player/personaje.hpp"
#include "run/world.hpp"
#include "support/game_fixture.hpp"

namespace orb {
namespace {

using testing::GameRun;

// Checks a random share against a band of five standard deviations of a binomial count, plus one.
// With n = 4000 and p = 0.25 that is 1000 give or take about 138. A share of 0 must be met
// exactly, since one forbidden draw is already wrong.
void expect_share(long hits, long n, double p, const std::string& what) {
    const double tolerance = 5 * std::sqrt(n * p * (1 - p)) + 1;
    if (p == 0)
        EXPECT_EQ(hits, 0) << what;
    else
        EXPECT_NEAR(static_cast<double>(hits), n * p, tolerance) << what << " (of " << n << ")";
}

// The run scene with the spawner's beat stopped, so only the test's blocks fly, and the
// animal parked far above the view (out of every path) or removed.
class Sky {
public:
    // The seed is passed in so that the random draws, and with them the counted shares, come out
    // the same on each run.
    explicit Sky(std::uint64_t seed, bool with_animal = true) : run("r_inicio", seed) {
        run.eng().first<run::Destruir>()->timer[1] = -1;
        if (!with_animal) run.eng().destroy(*animal());
        park(240, -500);
    }

    // Null once the animal has been destroyed, so callers that may run without one have to test
    // it, as step() does.
    run::Personaje* animal() { return run.eng().first<run::Personaje>(); }
    // Dereferenced without a check, so it may only be used while the World entity is still in the
    // scene.
    run::World& world() { return *run.eng().first<run::World>(); }
    state::GameState& st() { return run.st(); }

    // Only notes the spot. The animal is put there at the start of the next step(), not at once.
    void park(double x, double y) {
        ax_ = x;
        ay_ = y;
    }
    // Sets expe to the table entry of the same level along with nivel, so the two agree. The level
    // is used directly as an index and has to lie within puntosnivel.
    void level(int nivel) {
        st().nivel = nivel;
        st().expe = st().puntosnivel[static_cast<std::size_t>(nivel)];
    }

    // Frames without drawing, the animal held where it is parked.
    void step(int n = 1) {
        // The position and fall speed are reset before each frame, not just once, because a frame
        // may move the animal. It is looked up anew each time as well, so the loop goes on when
        // there is none.
        for (int i = 0; i < n; ++i) {
            if (run::Personaje* a = animal()) {
                a->x = ax_;
                a->y = ay_;
                a->vspeed = 0;
                a->gravity = 0;
            }
            run.game->step({});
        }
    }

    // The default spot suits the kinds that jump to the end of a path when made. Drops, rocket
    // blocks and chain blocks are given a spot of their own by the tests.
    template <class T>
    T& make(double x = -30, double y = -30) {
        return run.eng().create<T>(x, y);
    }

    GameRun run;

private:
    double ax_ = 240, ay_ = -500;
};

// The table follows -10 - puntos / 10, held between -20 and -1: 50 points give -15, 99 give -19.9,
// -30 give -7. At -100 points the formula reaches 0, and the limit keeps it at -1.
TEST(Blocks, ApproachSpeedFollowsTheScoreAndStopsAtTwenty) {
    const std::pair<double, double> table[] = {{0, -10},   {50, -15},  {99, -19.9},
                                               {100, -20}, {400, -20}, {-30, -7},
                                               // deep below zero the approach slows to a crawl,
                                               // never to a standstill or into reverse
                                               {-90, -1},  {-100, -1}, {-1e6, -1}};
    for (const auto& row : table) {
        // Plain names: clang before 16 cannot capture structured bindings in a lambda.
        const double puntos = row.first;
        const double v = row.second;
        SCOPED_TRACE(std::to_string(puntos) + " points");
        Sky s(1);
        // The score has to be in place before the blocks are made, because their speeds are
        // checked without a single frame in between.
        s.st().puntos = puntos;
        // A generic lambda, because vcamino belongs to each block class and cannot be read through
        // engine::Entity.
        auto check = [&](const auto& b, double factor) {
            EXPECT_DOUBLE_EQ(b.vcamino, v) << b.kind();
            EXPECT_DOUBLE_EQ(b.path_speed(), factor * v) << b.kind();
        };
        check(s.make<run::AEsquivar>(), 1);
        check(s.make<run::AEsquivar2>(), 1);
        check(s.make<run::AEsquivar3>(), 1);
        check(s.make<run::AEsquivar5>(), 1);
        check(s.make<run::AEsquivar8>(), 1);
        check(s.make<run::AGlitch>(), 1);
        check(s.make<run::AEsquivar7>(-50, 600), 2);  // the big orbit at twice the speed
        // The drop ignores the score.
        EXPECT_DOUBLE_EQ(s.make<run::AEsquivar4>(240, -10).path_speed(), 8);
    }
}

// Pairs a maker with the path its block should take. Makers return the base class so that
// different kinds fit in one table.
struct Placed {
    std::function<engine::Entity&(Sky&)> make;
    std::string_view path;  // run backwards from its end, in scene coordinates
};

TEST(Blocks, PathBlocksJumpToTheEndOfTheirPaths) {
    const Placed table[] = {
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar>(); }, "camino"},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar2>(); }, "camino_2"},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar3>(); }, "camino"},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar5>(); }, "orbita_mayor"},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar7>(-50, 600); }, "orbita_grande"},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar8>(); }, "camino"},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AGlitch>(); }, "camino"},
    };
    Sky s(2);
    for (const Placed& p : table) {
        const engine::Entity& b = p.make(s);
        const engine::PathTrack* t = s.run.eng().path(p.path);
        ASSERT_NE(t, nullptr) << p.path;
        EXPECT_TRUE(b.on_path());
        // A negative speed runs the path from its end to its start, which is why the block must
        // stand at the far end right after creation.
        EXPECT_LT(b.path_speed(), 0) << b.kind();
        const engine::Vec2 end = t->at(t->length());
        EXPECT_DOUBLE_EQ(b.x, end.x) << b.kind();
        EXPECT_DOUBLE_EQ(b.y, end.y) << b.kind();
    }
    // The drop is laid from where it is made; the rocket's block just rises.
    const run::AEsquivar4& drop = s.make<run::AEsquivar4>(300, -10);
    EXPECT_EQ(drop.x, 300);
    EXPECT_EQ(drop.y, -10);
    // The drop is the one path block here that runs its path forwards, so it begins at the path's
    // start and keeps the coordinates it was made with.
    EXPECT_GT(drop.path_speed(), 0);
    const run::AEsquivar6& rising = s.make<run::AEsquivar6>(200, 600);
    EXPECT_FALSE(rising.on_path());
    // Negative vspeed is upwards, as y grows downwards in the scene.
    EXPECT_EQ(rising.vspeed, -8);
}

TEST(Blocks, ApproachPathsStartOffScreenAndCrossTheAnimalsSpotOnTheWayToTheCore) {
    Sky s(3);
    const engine::Box stand{216, 290, 264, 338};  // the standing animal's body
    const engine::Box sensor{204, 379, 276, 397};
    for (std::string_view name : {"camino", "camino_2"}) {
        const engine::PathTrack* t = s.run.eng().path(name);
        ASSERT_NE(t, nullptr);
        const engine::Vec2 start = t->at(t->length());
        const bool off_screen = start.x < -20 || start.x > 500 || start.y < -20 || start.y > 820;
        // One check for two facts: the start lies more than 20 outside the 480 by 800 scene, and
        // camino comes in from the left half while camino_2 comes in from the right.
        EXPECT_TRUE(off_screen && (start.x < 240) == (name == "camino")) << name;
        bool animal = false, through_sensor = false;
        double closest = 1e9;
        // Walks from the end down to 0, the way the blocks travel, in steps of one unit. A path
        // that runs through the core's centre at (240, 430) therefore has a sample within one unit
        // of it.
        for (double d = t->length(); d >= 0; d -= 1) {
            const engine::Vec2 p = t->at(d);
            animal = animal || stand.contains(p.x, p.y);
            through_sensor = through_sensor || sensor.contains(p.x, p.y);
            closest = std::min(closest, std::hypot(p.x - 240, p.y - 430));
        }
        EXPECT_TRUE(animal) << name;
        EXPECT_TRUE(through_sensor) << name;
        EXPECT_LT(closest, 1) << name;
    }
    for (std::string_view name : {"orbita_mayor", "orbita_grande"}) {
        const engine::PathTrack* t = s.run.eng().path(name);
        ASSERT_NE(t, nullptr);
        bool animal = false;
        for (double d = 0; d <= t->length(); d += 1) {
            const engine::Vec2 p = t->at(d);
            animal = animal || stand.contains(p.x, p.y);
            // Each sampled point of an orbit stays more than 110 from the centre at (240, 430), so
            // orbiting blocks pass the animal without reaching the core.
            EXPECT_GT(std::hypot(p.x - 240, p.y - 430), 95 + 15) << name << " cuts the planet";
        }
        EXPECT_TRUE(animal) << name;
        const engine::Vec2 a = t->at(0), b = t->at(t->length());
        // Start and end must coincide, or a block going round again would visibly jump.
        EXPECT_NEAR(a.x, b.x, 1e-6) << name << " is a loop";
        EXPECT_NEAR(a.y, b.y, 1e-6) << name << " is a loop";
    }
}

// The accessor casts to the class that the maker in the same row creates. The cast is unchecked,
// so the two have to be kept in step when a row is added.
struct Bouncer {
    std::string_view kind;
    std::function<engine::Entity&(Sky&)> make;
    std::function<double(const engine::Entity&)> vcamino;
};

TEST(Blocks, ApproachBlocksBounceOffTheCoreToTheLowerRightAndGoWhenWhollyOutside) {
    const Bouncer table[] = {
        {"a_esquivar", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar>(); },
         [](const engine::Entity& e) { return static_cast<const run::AEsquivar&>(e).vcamino; }},
        {"a_esquivar_2", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar2>(); },
         [](const engine::Entity& e) { return static_cast<const run::AEsquivar2&>(e).vcamino; }},
        {"a_esquivar_3", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar3>(); },
         [](const engine::Entity& e) { return static_cast<const run::AEsquivar3&>(e).vcamino; }},
        {"a_esquivar_8", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar8>(); },
         [](const engine::Entity& e) { return static_cast<const run::AEsquivar8&>(e).vcamino; }},
        {"a_glitch", [](Sky& s) -> engine::Entity& { return s.make<run::AGlitch>(); },
         [](const engine::Entity& e) { return static_cast<const run::AGlitch&>(e).vcamino; }},
    };
    for (const Bouncer& b : table) {
        for (double puntos : {0.0, 50.0, 100.0, -40.0}) {
            SCOPED_TRACE(std::string(b.kind) + " at " + std::to_string(puntos) + " points");
            // No animal, so that nothing but the core can end the approach.
            Sky s(4, /*with_animal=*/false);
            s.st().puntos = puntos;
            engine::Entity& block = b.make(s);
            // The block is destroyed during the test, so its handle is asked whether it still
            // exists before the reference is used again.
            const engine::Handle h = block.handle();
            const double v = b.vcamino(block);
            // The full length over the speed limits the approach: at 50 points the speed is 15, so
            // a path of length L allows L / 15 frames, plus one for rounding. Going over means the
            // block ran past the core.
            const double length = s.run.eng().path(b.kind == "a_esquivar_2" ? "camino_2" : "camino")->length();
            const run::Destruir& core = *s.run.eng().first<run::Destruir>();
            // On the path until it meets the core, before the path could start over.
            int frames = 0;
            while (block.on_path()) {
                s.step();
                ASSERT_NE(s.run.eng().get(h), nullptr) << "gone while coming in";
                ASSERT_LE(++frames, length / -v + 1) << "missed the core";
            }
            EXPECT_TRUE(block.bbox()->overlaps(*core.bbox()));
            // Both speeds become the positive path speed, so at 0 points the block leaves with
            // (10, 10), down and to the right.
            EXPECT_DOUBLE_EQ(block.hspeed, -v);
            EXPECT_DOUBLE_EQ(block.vspeed, -v);
            // Away in a straight line until it is wholly outside the scene, and not before.
            const engine::Box room{0, 0, 480, 800};
            while (s.run.eng().get(h)) {
                // Together with the check after the step this pins the moment of removal from both
                // sides: a block that is still alive must touch the scene, and one that has gone
                // must have been about to leave it.
                ASSERT_TRUE(block.bbox()->overlaps(room));
                // The next box is worked out before the step, because afterwards the block may no
                // longer exist to be measured.
                const engine::Box next = block.bbox_at(block.x - v, block.y - v).value();
                s.step();
                // The counter runs on from the approach, so 500 limits the whole flight and stops
                // an endless loop if the block is never removed.
                ASSERT_LT(++frames, 500);
                if (!s.run.eng().get(h)) {
                    EXPECT_FALSE(next.overlaps(room)) << "left while still in the scene";
                }
            }
        }
    }
}

TEST(Blocks, DropsOrbitsAndRocketBlocksNeverRemoveThemselves) {
    Sky s(5, /*with_animal=*/false);
    s.st().orbitagrande = 11;  // no chain grows
    // Handles are kept instead of references, so that the survival check at the end is valid even
    // for a block that was removed.
    const engine::Handle kept[] = {
        s.make<run::AEsquivar4>(240, -10).handle(), s.make<run::AEsquivar5>().handle(),
        s.make<run::AEsquivar6>(240, 600).handle(), s.make<run::AEsquivar7>(-50, 600).handle()};
    run::AEsquivar4& drop = *s.run.eng().get_as<run::AEsquivar4>(kept[0]);
    double deepest = -1e9;
    int restarts = 0;
    for (int f = 0; f < 1500; ++f) {
        const double before = drop.y;
        s.step();
        // A falling drop only gets a smaller y when its path starts over. At speed 8 it covers
        // 12000 units in 1500 frames, so ten restarts need a path of at most about 1200.
        if (drop.y < before) ++restarts;
        deepest = std::max(deepest, drop.y);
    }
    for (engine::Handle h : kept) EXPECT_NE(s.run.eng().get(h), nullptr);
    EXPECT_GT(deepest, 800);  // the drop falls through the planet and out at the bottom...
    EXPECT_GE(restarts, 10);  // ...and starts over from the top
    // At -8 a frame for 1500 frames the block rises 12000 from y = 600, to about -11400.
    EXPECT_LT(s.run.eng().get(kept[2])->y, -10000);  // the rocket's block keeps rising
    EXPECT_EQ(s.run.eng().count("a_esquivar_7"), 1);
}

TEST(Blocks, OrdinaryBlockColoursOpenUpWithTheLevelAndAreNeverBlack) {
    // Each row is a level and how many colours are open, counted from colour 0. Black is colour 3
    // and stays shut even at level 50.
    const std::pair<int, int> table[] = {{0, 1}, {1, 2}, {2, 3}, {17, 3}, {50, 3}};
    for (const auto& [nivel, colours] : table) {
        Sky s(10 + nivel);
        s.level(nivel);
        std::array<long, 4> seen{};
        constexpr int kBlocks = 3000;
        for (int i = 0; i < kBlocks; ++i) {
            run::AEsquivar& b = s.make<run::AEsquivar>();
            ASSERT_GE(b.numero, 0);
            ASSERT_LE(b.numero, 3);
            EXPECT_EQ(b.frame, b.numero);
            ++seen[static_cast<std::size_t>(b.numero)];
            // Destroyed straight away so that thousands of blocks do not pile up in the scene.
            s.run.eng().destroy(b);
        }
        for (int col = 0; col < 4; ++col)
            expect_share(seen[static_cast<std::size_t>(col)], kBlocks, col < colours ? 1.0 / colours : 0,
                         "colour " + std::to_string(col) + " at level " + std::to_string(nivel));
    }
}

TEST(Blocks, BigBlocksComeInAllFourColoursAndOmniblocksStartOnOneOfThreeFrames) {
    Sky s(20);
    std::array<long, 4> big{}, omni{}, orbit{};
    constexpr int kBlocks = 4000;
    for (int i = 0; i < kBlocks; ++i) {
        run::AEsquivar2& b = s.make<run::AEsquivar2>();
        EXPECT_EQ(b.frame, b.numero);
        ++big[static_cast<std::size_t>(b.numero)];
        run::AEsquivar3& o = s.make<run::AEsquivar3>();
        // Compared before any frame runs. Omniblocks are animated, so frame moves away from numero
        // with the first step.
        EXPECT_EQ(o.frame, o.numero);
        ++omni[static_cast<std::size_t>(o.numero)];
        run::AEsquivar5& r = s.make<run::AEsquivar5>();
        EXPECT_EQ(r.frame, r.numero);
        ++orbit[static_cast<std::size_t>(r.numero)];
        // The casts give the list a single element type, which the three different classes would
        // not provide by themselves.
        for (engine::Entity* e : {static_cast<engine::Entity*>(&b), static_cast<engine::Entity*>(&o),
                                  static_cast<engine::Entity*>(&r)})
            s.run.eng().destroy(*e);
    }
    for (std::size_t col = 0; col < 4; ++col) {
        expect_share(big[col], kBlocks, 0.25, "big block colour " + std::to_string(col));
        expect_share(omni[col], kBlocks, col < 3 ? 1.0 / 3 : 0, "omniblock frame " + std::to_string(col));
        expect_share(orbit[col], kBlocks, col < 3 ? 1.0 / 3 : 0, "orbiting omniblock frame " + std::to_string(col));
    }
}

TEST(Blocks, GiantBlocksAreOneBigBlockInFiveFromLevel30) {
    // Level 29 must give no giant at all, while from 30 on about 800 of 4000 are expected. The two
    // levels side by side fix the threshold exactly.
    for (const auto& [nivel, share] : {std::pair{29, 0.0}, std::pair{30, 0.2}, std::pair{50, 0.2}}) {
        Sky s(30 + nivel);
        s.level(nivel);
        long giants = 0;
        constexpr int kBlocks = 4000;
        for (int i = 0; i < kBlocks; ++i) {
            run::AEsquivar2& b = s.make<run::AEsquivar2>();
            ASSERT_NE(b.sprite, nullptr);
            EXPECT_EQ(b.sprite->name, b.giant ? "a_esquivar_2_gigante" : "a_esquivar_2");
            giants += b.giant;
            s.run.eng().destroy(b);
        }
        expect_share(giants, kBlocks, share, "giants at level " + std::to_string(nivel));
    }
}

// The counts a two-colour code stands for: blue, yellow, red, black.
std::array<int, 4> counts_of(const run::AEsquivar8& b) { return {b.azul, b.amarillo, b.rojo, b.negro}; }

TEST(Blocks, TwoColourCodesAreUniformAndCountTheirColours) {
    // Code 4r + j: the main colour r and the second colour (r itself for a solid block).
    constexpr std::array<std::pair<int, int>, 16> kCodes{{{0, 0}, {0, 1}, {0, 2}, {0, 3},
                                                          {1, 1}, {1, 0}, {1, 2}, {1, 3},
                                                          {2, 2}, {2, 0}, {2, 1}, {2, 3},
                                                          {3, 3}, {3, 0}, {3, 1}, {3, 2}}};
    Sky s(40);
    std::array<long, 16> seen{};
    constexpr int kBlocks = 16000;
    for (int i = 0; i < kBlocks; ++i) {
        run::AEsquivar8& b = s.make<run::AEsquivar8>();
        ASSERT_GE(b.numero, 0);
        ASSERT_LE(b.numero, 15);
        EXPECT_EQ(b.frame, b.numero);
        const auto [main, second] = kCodes[static_cast<std::size_t>(b.numero)];
        std::array<int, 4> want{};
        // A solid block counts twice for its one colour, a mixed one once for each, so the four
        // counts add up to 2 for a fresh block. Code 6 gives {0, 1, 1, 0} and code 4 gives {0, 2,
        // 0, 0}.
        want[static_cast<std::size_t>(main)] += main == second ? 2 : 1;
        if (main != second) want[static_cast<std::size_t>(second)] += 1;
        EXPECT_EQ(counts_of(b), want) << "code " << b.numero;
        ++seen[static_cast<std::size_t>(b.numero)];
        s.run.eng().destroy(b);
    }
    for (std::size_t f = 0; f < 16; ++f) expect_share(seen[f], kBlocks, 1.0 / 16, "code " + std::to_string(f));
}

// What a fresh block of one kind should look like. The spin is in degrees added to the angle per
// frame.
struct Look {
    std::string_view kind;
    std::function<engine::Entity&(Sky&)> make;
    std::string_view sprite;
    double frame_speed;
    double spin;
};

TEST(Blocks, EachKindHasItsSpriteFrameSpeedAndSpin) {
    // The plain sprites are certain only at low levels: from 24 a rocket block can come out as an
    // omniblock, and from 30 a big block can be a giant.
    const Look table[] = {
        {"a_esquivar", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar>(); }, "a_esquivar", 0, 7},
        {"a_esquivar_2", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar2>(); }, "a_esquivar_2", 0, 7},
        {"a_esquivar_3", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar3>(); }, "a_esquivar_3", 0.3, 13},
        {"a_esquivar_4", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar4>(240, -10); }, "a_esquivar_4", 0, 14},
        {"a_esquivar_5", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar5>(); }, "a_esquivar_3", 0.3, 13},
        {"a_esquivar_6", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar6>(240, 600); }, "a_esquivar_4", 0, 14},
        {"a_esquivar_7", [](Sky& s) -> engine::Entity& {
             // Draws again until the block is not an omniblock, as the variant is random and
             // cannot be asked for.
             for (;;) {  // the colour variant
                 run::AEsquivar7& b = s.make<run::AEsquivar7>(-50, 600);
                 if (b.xS != 1) return b;
                 s.run.eng().destroy(b);
             }
         }, "a_esquivar_4", 0, 13},
        {"a_esquivar_8", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar8>(); }, "a_esquivar_8", 0, 7},
        {"a_glitch", [](Sky& s) -> engine::Entity& { return s.make<run::AGlitch>(); }, "a_glitch", 0.4, 21},
    };
    for (const Look& l : table) {
        Sky s(50);
        // Keeps the chain block from adding followers during the three frames below.
        s.st().orbitagrande = 11;
        engine::Entity& b = l.make(s);
        ASSERT_NE(b.sprite, nullptr) << l.kind;
        EXPECT_EQ(b.sprite->name, l.sprite) << l.kind;
        EXPECT_DOUBLE_EQ(b.frame_speed, l.frame_speed) << l.kind;
        EXPECT_TRUE(b.visible) << l.kind;
        const double a0 = b.angle;
        s.step(3);
        // The difference is compared unwrapped, so even the fastest spin, 3 * 21 = 63, is a plain
        // sum over the three frames.
        EXPECT_DOUBLE_EQ(b.angle - a0, 3 * l.spin) << l.kind;
    }
}

TEST(Blocks, RocketAndChainBlocksAreOmniblocksByTheirOwnDraws) {
    // One draw in six is an omniblock from level 24 on, about 500 of 3000. At level 23 the value 1
    // must never come up, though the others still range from 0 to 5.
    for (const auto& [nivel, share] : {std::pair{23, 0.0}, std::pair{24, 1.0 / 6}, std::pair{40, 1.0 / 6}}) {
        Sky s(60 + nivel);
        s.level(nivel);
        long omni = 0;
        constexpr int kBlocks = 3000;
        for (int i = 0; i < kBlocks; ++i) {
            run::AEsquivar6& b = s.make<run::AEsquivar6>(240, 600);
            EXPECT_TRUE(b.xS >= 0 && b.xS <= 5);
            EXPECT_EQ(b.sprite->name, b.xS == 1 ? "a_esquivar_3" : "a_esquivar_4");
            EXPECT_DOUBLE_EQ(b.frame_speed, b.xS == 1 ? 0.3 : 0);
            omni += b.xS == 1;
            s.run.eng().destroy(b);
        }
        expect_share(omni, kBlocks, share, "rocket omniblocks at level " + std::to_string(nivel));
    }
    // The level is left alone here: for chain blocks the chance is one in three without raising it
    // first.
    Sky s(70);
    s.st().orbitagrande = 11;
    long omni = 0;
    constexpr int kBlocks = 3000;
    for (int i = 0; i < kBlocks; ++i) {
        run::AEsquivar7& b = s.make<run::AEsquivar7>(-50, 600);
        EXPECT_TRUE(b.xS >= 0 && b.xS <= 2);
        EXPECT_EQ(b.sprite->name, b.xS == 1 ? "a_esquivar_3" : "a_esquivar_4");
        omni += b.xS == 1;
        s.run.eng().destroy(b);
    }
    expect_share(omni, kBlocks, 1.0 / 3, "chain omniblocks");
}

TEST(Blocks, DropsAndColourBlocksOfRocketsAndChainsFollowThePlanetsColour) {
    Sky s(80);
    s.st().orbitagrande = 11;
    // Set before the drop is made, so its first frame can be checked before any step.
    s.world().set_colour(1);
    run::AEsquivar4& drop = s.make<run::AEsquivar4>(240, -10);
    EXPECT_EQ(drop.frame, 1);
    run::AEsquivar6* rising[2] = {nullptr, nullptr};  // colour block, omniblock
    run::AEsquivar7* chained[2] = {nullptr, nullptr};
    // Rocket omniblocks need level 24 or more. Below that the loop that waits for one of each
    // would never end.
    s.level(30);
    while (!rising[0] || !rising[1]) {
        run::AEsquivar6& b = s.make<run::AEsquivar6>(240, 700);
        // The slot is a reference into the array, so filling it also ends the loop condition.
        // Further blocks of a variant already found are destroyed.
        run::AEsquivar6*& slot = rising[b.xS == 1 ? 1 : 0];
        if (slot) s.run.eng().destroy(b); else slot = &b;
    }
    while (!chained[0] || !chained[1]) {
        run::AEsquivar7& b = s.make<run::AEsquivar7>(-50, 600);
        run::AEsquivar7*& slot = chained[b.xS == 1 ? 1 : 0];
        if (slot) s.run.eng().destroy(b); else slot = &b;
    }
    EXPECT_EQ(rising[0]->frame_index(), 1);
    EXPECT_EQ(chained[0]->frame_index(), 1);
    for (int colour : {3, 0, 2}) {
        s.world().set_colour(colour);
        // Taken before the step, so the advance of exactly one frame can be measured.
        const double omni_frames[2] = {rising[1]->frame, chained[1]->frame};
        s.step();
        EXPECT_EQ(drop.frame_index(), colour);
        EXPECT_EQ(rising[0]->frame_index(), colour);
        EXPECT_EQ(chained[0]->frame_index(), colour);
        // The omniblocks shimmer on regardless.
        EXPECT_NEAR(std::fmod(rising[1]->frame - omni_frames[0] + 8, 8), 0.3, 1e-9);
        EXPECT_NEAR(std::fmod(chained[1]->frame - omni_frames[1] + 8, 8), 0.3, 1e-9);
    }
}

TEST(Blocks, OrdinaryBigAndTwoColourBlocksVanishWhileTheAnimalBlinks) {
    // The pass with damaged false is the control: it shows that the blocks vanish because of the
    // blink and not for another reason.
    for (bool damaged : {false, true}) {
        Sky s(90);
        s.st().orbitagrande = 11;
        s.animal()->damaged = damaged;
        const std::pair<engine::Entity*, bool> made[] = {
            {&s.make<run::AEsquivar>(), true},        {&s.make<run::AEsquivar2>(), true},
            {&s.make<run::AEsquivar8>(), true},       {&s.make<run::AEsquivar3>(), false},
            {&s.make<run::AEsquivar4>(240, -10), false}, {&s.make<run::AEsquivar5>(), false},
            {&s.make<run::AEsquivar6>(240, 700), false}, {&s.make<run::AEsquivar7>(-50, 600), false},
            {&s.make<run::AGlitch>(), false}};
        for (const auto& [block, vanishes] : made)
            EXPECT_EQ(block->destroyed(), damaged && vanishes) << block->kind() << (damaged ? " while blinking" : "");
    }
    // Without an animal there is nobody to blink.
    Sky gone(91, /*with_animal=*/false);
    EXPECT_FALSE(gone.make<run::AEsquivar>().destroyed());
}

TEST(Blocks, ColourPowerAtCreationGivesThePlanetsColour) {
    for (int colour = 0; colour < 4; ++colour) {
        Sky s(100 + colour);
        // Level 40 brings giants into the draw, so big blocks are tested in both sizes.
        s.level(40);
        s.world().set_colour(colour);
        s.st().poder = 4;
        // Repeated because colours are otherwise random: a single block could match the planet by
        // luck, fifty in a row hardly can.
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(s.make<run::AEsquivar>().frame, colour);
            EXPECT_EQ(s.make<run::AEsquivar2>().frame, colour);
            EXPECT_EQ(s.make<run::AEsquivar5>().frame, colour);
            const run::AEsquivar8& two = s.make<run::AEsquivar8>();
            // The solid code of a colour is four times its number, so a red planet (2) gives code
            // 8 and the counts {0, 0, 2, 0}.
            EXPECT_EQ(two.numero, 4 * colour);
            EXPECT_EQ(two.frame, 4 * colour);
            std::array<int, 4> solid{};
            solid[static_cast<std::size_t>(colour)] = 2;
            EXPECT_EQ(counts_of(two), solid);
            // The omniblock of the approach ignores the powers.
            const run::AEsquivar3& omni = s.make<run::AEsquivar3>();
            EXPECT_EQ(omni.frame, omni.numero);
        }
    }
}

TEST(Blocks, ColourPowerRecoloursBlocksEveryFrameAndTwoColourBlocksKeepTheirCounts) {
    Sky s(110);
    s.world().set_colour(0);
    run::AEsquivar& one = s.make<run::AEsquivar>();
    run::AEsquivar2& big = s.make<run::AEsquivar2>();
    run::AEsquivar5& orbit = s.make<run::AEsquivar5>();
    run::AEsquivar8* two = nullptr;
    while (!two) {  // a blue and yellow block
        run::AEsquivar8& b = s.make<run::AEsquivar8>();
        // Code 1 has blue as its main colour and yellow as its second, so the block starts with
        // the counts {1, 1, 0, 0}.
        if (b.numero == 1) two = &b; else s.run.eng().destroy(b);
    }
    s.step(2);
    // Saved after the two plain frames, so the animation can be shown to run on undisturbed once
    // the power starts.
    const double orbit_frame = orbit.frame;
    s.st().poder = 4;
    s.world().set_colour(2);
    s.step();
    EXPECT_EQ(one.frame, 2);
    EXPECT_EQ(big.frame, 2);
    EXPECT_EQ(two->frame, 8);
    EXPECT_EQ(two->numero, 8);
    // The one blue and one yellow from creation stay, and two red join them. Recolouring replaces
    // the code and the frame but does not clear the old counts, so their sum grows from 2 to 4.
    EXPECT_EQ(counts_of(*two), (std::array<int, 4>{1, 1, 2, 0}));
    EXPECT_NEAR(orbit.frame, orbit_frame + 0.3, 1e-9);  // set at creation only
    s.world().set_colour(3);
    s.step();
    EXPECT_EQ(one.frame, 3);  // even black, under the power
    EXPECT_EQ(two->frame, 12);
    EXPECT_EQ(counts_of(*two), (std::array<int, 4>{1, 1, 2, 2}));
    // Without the power they keep what they show.
    s.st().poder = 0;
    // The planet changes once more so that a block still following it would show 1 and be caught.
    s.world().set_colour(1);
    s.step();
    EXPECT_EQ(one.frame, 3);
    EXPECT_EQ(big.frame, 3);
    EXPECT_EQ(two->frame, 12);
}

// One case of the magnet test: how the block is prepared and what one frame of the power should do
// to it. homes says whether it leaves its course for the animal.
struct Magnet {
    std::string_view kind;
    std::function<engine::Entity&(Sky&)> make;
    bool tomado;        // counted before the power starts
    bool homes;
    bool takes_colour;  // its frame becomes the planet's colour
};

// Returns a reference so that the test can both set the flag and read it back. The casts are
// unchecked and rely on the kind name matching the class.
bool& tomado_of(engine::Entity& e) {
    // Shared by all calls, so it must only ever be given false. The glitch row of the table does
    // that.
    static bool none = false;  // the glitch block is never counted
    if (e.is("a_esquivar")) return static_cast<run::AEsquivar&>(e).tomado;
    if (e.is("a_esquivar_2")) return static_cast<run::AEsquivar2&>(e).tomado;
    if (e.is("a_esquivar_3")) return static_cast<run::AEsquivar3&>(e).tomado;
    if (e.is("a_esquivar_4")) return static_cast<run::AEsquivar4&>(e).tomado;
    if (e.is("a_esquivar_5")) return static_cast<run::AEsquivar5&>(e).tomado;
    if (e.is("a_esquivar_6")) return static_cast<run::AEsquivar6&>(e).tomado;
    if (e.is("a_esquivar_7")) return static_cast<run::AEsquivar7&>(e).tomado;
    if (e.is("a_esquivar_8")) return static_cast<run::AEsquivar8&>(e).tomado;
    return none;
}

// A rocket or chain block that came out as an omniblock.
template <class T>
T& omniblock_of(Sky& s, double x, double y) {
    for (;;) {
        T& b = s.make<T>(x, y);
        if (b.xS == 1) return b;
        s.run.eng().destroy(b);
    }
}

// Speed 10, pointing from where the block stood at the start of the frame to the animal.
void expect_heading_for(const engine::Entity& b, double ax, double ay, const std::string& what) {
    EXPECT_NEAR(std::hypot(b.hspeed, b.vspeed), 10, 1e-9) << what;
    // The previous position counts because the speed is set before the block moves in that frame.
    // From (0, 0) to an animal at (30, -40) the distance is 50, so the speed is (6, -8). Block and
    // animal must not share a spot, as d would be 0.
    const double dx = ax - b.xprevious, dy = ay - b.yprevious;
    const double d = std::hypot(dx, dy);
    EXPECT_NEAR(b.hspeed, dx / d * 10, 1e-9) << what;
    EXPECT_NEAR(b.vspeed, dy / d * 10, 1e-9) << what;
}

TEST(Blocks, MagnetPullsBlocksOffTheirPathsStraightAtTheAnimal) {
    auto one = [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar>(); };
    auto big = [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar2>(); };
    auto eight = [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar8>(); };
    // Being counted frees ordinary and two-colour blocks from the pull, but not big ones. The
    // approach omniblock and the glitch block are never pulled.
    const Magnet table[] = {
        {"a_esquivar", one, false, true, true},
        {"a_esquivar", one, true, false, false},
        {"a_esquivar_2", big, false, true, true},
        {"a_esquivar_2", big, true, true, true},
        {"a_esquivar_3", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar3>(); }, false, false, false},
        {"a_esquivar_4", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar4>(240, -10); }, false, true, true},
        {"a_esquivar_5", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar5>(); }, false, true, false},
        {"a_esquivar_6", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar6>(240, 700); }, false, true, true},
        {"a_esquivar_7", [](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar7>(-50, 600); }, false, true, true},
        {"a_esquivar_6 omniblock", [](Sky& s) -> engine::Entity& {
             s.level(30);
             return omniblock_of<run::AEsquivar6>(s, 240, 700);
         }, false, true, true},
        {"a_esquivar_7 omniblock", [](Sky& s) -> engine::Entity& {
             return omniblock_of<run::AEsquivar7>(s, -50, 600);
         }, false, true, true},
        {"a_esquivar_8", eight, false, true, true},
        {"a_esquivar_8", eight, true, false, false},
        {"a_glitch", [](Sky& s) -> engine::Entity& { return s.make<run::AGlitch>(); }, false, false, false},
    };
    for (const Magnet& m : table) {
        const std::string what = std::string(m.kind) + (m.tomado ? ", counted" : "");
        Sky s(120);
        s.st().orbitagrande = 11;
        // Away from the middle, so a block that merely flew straight up would not pass as heading
        // for the animal.
        s.park(100, -400);
        // Blue while the block is made and black when the power starts, so a frame of 3 can only
        // come from the magnet and not from creation.
        s.world().set_colour(0);
        engine::Entity& b = m.make(s);
        s.step(3);
        // Recorded before the power starts. A block that is not pulled has to keep exactly this
        // course.
        const bool had_path = b.on_path();
        const double path_speed = b.path_speed();
        tomado_of(b) = m.tomado;
        s.world().set_colour(3);
        s.st().poder = 2;
        s.step();
        if (!m.homes) {
            EXPECT_EQ(b.on_path(), had_path) << what;
            EXPECT_EQ(b.path_speed(), path_speed) << what;
            EXPECT_EQ(tomado_of(b), m.tomado) << what;
            continue;
        }
        EXPECT_FALSE(b.on_path()) << what;
        expect_heading_for(b, 100, -400, what);
        EXPECT_FALSE(tomado_of(b)) << what;  // a counted big block counts again
        if (m.takes_colour) {
            // Black is 3, and a two-colour block shows the solid code 4 * 3 = 12 instead.
            EXPECT_EQ(b.frame_index(), b.is("a_esquivar_8") ? 12 : 3) << what;
        }
        if (b.is("a_esquivar_8")) {
            const auto& two = static_cast<const run::AEsquivar8&>(b);
            EXPECT_EQ(two.numero, 12) << what;
            EXPECT_EQ(two.negro, 2) << what;
        }
        // Afresh every frame, wherever the animal goes.
        s.park(400, -300);
        s.step();
        expect_heading_for(b, 400, -300, what);
        // After the power it flies straight on and never returns to its path.
        s.st().poder = 0;
        // The speed of the last pull is kept, also by the rocket's block, which does not go back
        // to rising at 8.
        const double h = b.hspeed, v = b.vspeed;
        for (int f = 0; f < 5; ++f) {
            const double x = b.x, y = b.y;
            s.step();
            EXPECT_FALSE(b.on_path()) << what;
            EXPECT_DOUBLE_EQ(b.x, x + h) << what;
            EXPECT_DOUBLE_EQ(b.y, y + v) << what;
        }
    }
}

TEST(Blocks, MagnetWithoutAnAnimalLeavesBlocksOnTheirPaths) {
    Sky s(130, /*with_animal=*/false);
    s.st().orbitagrande = 11;
    s.st().poder = 2;
    // Only kinds with a path are listed. A rocket block has none, so on_path() could not show
    // whether it was left alone.
    engine::Entity* blocks[] = {&s.make<run::AEsquivar>(), &s.make<run::AEsquivar2>(),
                                &s.make<run::AEsquivar4>(240, -10), &s.make<run::AEsquivar5>(),
                                &s.make<run::AEsquivar7>(-50, 600), &s.make<run::AEsquivar8>()};
    s.step(3);
    for (engine::Entity* b : blocks) EXPECT_TRUE(b->on_path()) << b->kind();
}

TEST(Blocks, ABigOrbitChainIsAHeadAndFourFollowersTwentyFramesApart) {
    Sky s(140, /*with_animal=*/false);
    s.st().orbitagrande = 0;  // as the spawner leaves it at a launch
    s.make<run::AEsquivar7>(-50, 600);
    std::vector<int> born;
    // The head is already there. Chain blocks do not leave by themselves, so the count can only
    // grow and each rise marks a birth.
    int count = 1;
    for (int f = 1; f <= 300; ++f) {
        s.step();
        const int now = s.run.eng().count("a_esquivar_7");
        if (now > count) {
            born.push_back(f);
            // The newcomer is set on the path's start at once and has run one frame of it.
            const run::AEsquivar7* newest = s.run.eng().all<run::AEsquivar7>().back();
            const engine::PathTrack* t = s.run.eng().path("orbita_grande");
            EXPECT_DOUBLE_EQ(newest->path_speed(), -20);
            // The speed is negative, so adding it steps back from the end: at -20 the block should
            // be 20 units before it.
            const engine::Vec2 at = t->at(t->length() + newest->path_speed());
            EXPECT_NEAR(newest->x, at.x, 1e-6);
            EXPECT_NEAR(newest->y, at.y, 1e-6);
        }
        count = now;
    }
    EXPECT_EQ(count, 5);
    EXPECT_EQ(born, (std::vector<int>{20, 40, 60, 80}));
    // orbitagrande counts the followers born so far, not the head: four followers and a head make
    // the five blocks.
    EXPECT_EQ(s.st().orbitagrande, 4);
}

TEST(Blocks, ALaunchWhileAChainGrowsSharesTheFourFollowersLeft) {
    Sky s(150, /*with_animal=*/false);
    s.st().orbitagrande = 0;
    s.make<run::AEsquivar7>(-50, 600);
    // Long enough for the follower of frame 20 and too short for the one of frame 40, so the first
    // chain is caught half grown.
    s.step(30);
    ASSERT_EQ(s.run.eng().count("a_esquivar_7"), 2);
    // Starting the counter again gives up to four more followers, for both chains together.
    s.st().orbitagrande = 0;  // the second launch
    s.make<run::AEsquivar7>(-50, 600);
    s.step(300);
    // Two blocks of the first chain and the new head make three, and the shared counter allows
    // four more. Two independent chains would end with more.
    EXPECT_EQ(s.run.eng().count("a_esquivar_7"), 3 + 4);
    EXPECT_EQ(s.st().orbitagrande, 4);
}

// Pixels of the picture that differ from the background, in a square around a point.
long footprint(const render::Canvas& canvas, double cx, double cy, render::Color background, long* white) {
    long n = 0;
    *white = 0;
    for (int y = static_cast<int>(cy) - 70; y < cy + 70; ++y)
        for (int x = static_cast<int>(cx) - 70; x < cx + 70; ++x) {
            const render::Color c = canvas.at(x, y);
            if (c != background) ++n;
            if (c == render::Color::hex(0xFFFFFF)) ++*white;
        }
    return n;
}

TEST(Blocks, OrdinaryAndTwoColourBlocksWearAWhiteOutlineWhileOpaque) {
    const std::pair<std::function<engine::Entity&(Sky&)>, bool> table[] = {
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar>(); }, true},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar8>(); }, true},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar2>(); }, false},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AEsquivar3>(); }, false},
        {[](Sky& s) -> engine::Entity& { return s.make<run::AGlitch>(); }, false},
    };
    for (const auto& [make, outlined] : table) {
        Sky s(160, /*with_animal=*/false);
        engine::Entity& b = make(s);
        // Alone in the picture, on the plain background.
        for (engine::Entity* e : s.run.eng().everything())
            if (e != &b) s.run.eng().destroy(*e);
        const std::string what(b.kind());
        // Has to match the spin of each kind, because the angle below is set back by exactly this
        // much.
        const double spin = b.is("a_glitch") ? 21 : b.is("a_esquivar_3") ? 13 : 7;
        // Off its path and with the animation stopped, the block shows the same picture in both
        // passes, so only the opacity differs.
        b.end_path();
        b.frame_speed = 0;
        long area[2], white[2];
        for (int i = 0; i < 2; ++i) {
            b.x = 80;
            b.y = 640;
            // The step adds the spin before the picture is compared, so -7 becomes 0 and no
            // rotated edges blur the count.
            b.angle = -spin;  // upright when drawn
            b.alpha = i == 0 ? 1 : 0.5;
            // Goes through run.step() and not Sky::step(), because the picture is needed here and
            // the latter does not draw.
            s.run.step();
            area[i] = footprint(s.run.canvas, 80, 640, s.run.eng().background, &white[i]);
        }
        // Rules out an empty picture, for which the equality below would hold without proving
        // anything.
        ASSERT_GT(area[1], 0) << what;
        if (outlined) {
            EXPECT_GT(area[0], area[1]) << what;
            // The extra pixels of the opaque picture must be pure white. The white count has to
            // grow at least as much as the area, so a larger sprite or an outline in another
            // colour would fail.
            EXPECT_GE(white[0] - white[1], area[0] - area[1]) << what;
        } else {
            // Without an outline the opacity changes the colours but not which pixels are covered.
            EXPECT_EQ(area[0], area[1]) << what;
        }
    }
}

}  // namespace
}  // namespace orb
