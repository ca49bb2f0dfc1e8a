// The spawner at the planet's centre: its beat, what it sends by level, score, multiplier and
// power, the omniblocks earned by score, and its silence once the animal is gone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "context/ctx.hpp"
#include "run/blocks/destruir.hpp"
#include "run/player/personaje.hpp"
#include "support/game_fixture.hpp"

namespace orb {
namespace {

using testing::GameRun;

// Everything the spawner can send.
constexpr std::array<std::string_view, 11> kSent{
    "a_esquivar",   "a_esquivar_2", "a_esquivar_3", "a_esquivar_4", "a_esquivar_5", "a_esquivar_6",
    "a_esquivar_7", "a_esquivar_8", "a_glitch",     "margarita",    "cohete"};
// What the main spawn of a tick can be (the extras aside).
constexpr std::array<std::string_view, 7> kMain{"a_esquivar", "a_esquivar_2", "a_esquivar_3",
                                                "a_esquivar_5", "a_esquivar_8", "a_glitch",
                                                "margarita"};

using Made = std::map<std::string, int, std::less<>>;

int total(const Made& m, std::span<const std::string_view> kinds) {
    int n = 0;
    for (std::string_view k : kinds) {
        const auto it = m.find(k);
        if (it != m.end()) n += it->second;
    }
    return n;
}

int of(const Made& m, std::string_view kind) {
    const auto it = m.find(kind);
    return it == m.end() ? 0 : it->second;
}

// A count of hits in `n` tries of chance `p` lies within 5 standard deviations (plus one for
// the rounding) of n * p; a chance of 0 allows no hit at all.
void expect_share(long hits, long n, double p, const std::string& what) {
    const double mean = n * p;
    const double tolerance = 5 * std::sqrt(n * p * (1 - p)) + 1;
    if (p == 0)
        EXPECT_EQ(hits, 0) << what;
    else
        EXPECT_NEAR(static_cast<double>(hits), mean, tolerance) << what << " (of " << n << ")";
}

// The run scene with the animal parked far above the view, out of every block's way, so
// that nothing is collected and nothing kills it; the level, score, multiplier and power are
// held where the test puts them. Whatever the spawner sends is counted and removed at once.
class Spawning {
public:
    explicit Spawning(std::uint64_t seed) : run("r_inicio", seed) {}

    int nivel = 0;
    double puntos = 0, lvlexp = 1, poder = 0;

    run::Destruir* spawner() { return run.eng().first<run::Destruir>(); }
    run::Personaje* animal() { return run.eng().first<run::Personaje>(); }

    void hold() {
        state::GameState& s = run.st();
        s.nivel = nivel;
        s.expe = s.puntosnivel[static_cast<std::size_t>(nivel)];
        s.puntos = puntos;
        s.lvlexp = lvlexp;
        s.poder = poder;
        if (run::Personaje* a = animal()) {
            a->y = -500;
            a->vspeed = 0;
            a->gravity = 0;
        }
    }

    // One frame without drawing; true when the spawner ticked in it.
    bool frame(Made& made) {
        hold();
        run::Destruir* d = spawner();
        const bool ticks = d && d->timer[1] == 1;
        run.game->step({});
        for (std::string_view kind : kSent) {
            for (engine::Entity* e : run.eng().all(kind)) {
                ++made[std::string(kind)];
                run.eng().destroy(*e);
            }
        }
        return ticks;
    }

    // A tick right now, whatever the beat says: what it made.
    Made tick() {
        spawner()->timer[1] = 1;
        Made made;
        frame(made);
        return made;
    }

    GameRun run;
};

TEST(Spawner, StartsOnABeatWithTheFirstOmniblockAndNoChainDue) {
    GameRun run("r_inicio", 11);
    std::map<int, int> lengths;
    for (int visit = 0; visit < 600; ++visit) {
        run.st().orbitagrande = 2;
        run.eng().restart_scene();
        run.step();
        const run::Destruir* d = run.eng().first<run::Destruir>();
        ASSERT_NE(d, nullptr);
        // The scene was built at the end of that frame: its beat has not begun.
        const int beat = d->timer[1];
        EXPECT_EQ(beat, 10 * (d->x_v + 1));
        EXPECT_EQ(d->anterior, d->x_v);
        EXPECT_EQ(d->k, 1);
        EXPECT_EQ(run.st().orbitagrande, 11);
        ++lengths[beat];
    }
    ASSERT_EQ(lengths.size(), 6u);
    for (const auto& [beat, n] : lengths) {
        EXPECT_TRUE(beat % 10 == 0 && beat >= 10 && beat <= 60) << beat;
        expect_share(n, 600, 1.0 / 6, "first beat " + std::to_string(beat));
    }
}

TEST(Spawner, BeatsRunTenToSixtyFramesAndNeverTheSameLengthTwiceRunning) {
    Spawning s(21);
    Made made;
    long last_tick = -1;
    int previous = 0;
    std::map<int, long> lengths;
    long beats = 0;
    for (long f = 0; f < 60000; ++f) {
        if (!s.frame(made)) continue;
        if (last_tick >= 0) {
            const int beat = static_cast<int>(f - last_tick);
            EXPECT_TRUE(beat % 10 == 0 && beat >= 10 && beat <= 60) << beat;
            EXPECT_NE(beat, previous) << "at frame " << f;
            previous = beat;
            ++lengths[beat];
            ++beats;
        }
        last_tick = f;
    }
    ASSERT_GT(beats, 1500);
    ASSERT_EQ(lengths.size(), 6u);
    for (const auto& [beat, n] : lengths) expect_share(n, beats, 1.0 / 6, "beat " + std::to_string(beat));
    // At level 0 each of these ticks sent exactly one ordinary block and nothing else.
    EXPECT_EQ(of(made, "a_esquivar"), total(made, kSent));
    EXPECT_NEAR(of(made, "a_esquivar"), beats, 1);
}

TEST(Spawner, LevelsZeroToThreeSendOneOrdinaryBlockPerTick) {
    for (int nivel = 0; nivel <= 3; ++nivel) {
        for (double puntos : {0.0, 40.0, 5000.0}) {
            Spawning s(100 + nivel);
            s.nivel = nivel;
            s.puntos = puntos;
            for (int t = 0; t < 500; ++t) {
                const Made m = s.tick();
                ASSERT_EQ(of(m, "a_esquivar"), 1) << "level " << nivel << ", " << puntos << " points";
                ASSERT_EQ(total(m, kSent), 1) << "level " << nivel << ", " << puntos << " points";
            }
        }
    }
}

// The chance per tick of one kind, at a level (score 0, so no omniblock falls due).
struct Odds {
    int nivel;
    double lvlexp;
    std::string_view kind;
    double chance;
};

TEST(Spawner, VisitorsComeByLevelWithTheirOdds) {
    const double g = 50.0 / 51;  // no glitch in the main spawn
    const Odds table[] = {
        {5, 1, "a_glitch", 0},
        {6, 1, "a_glitch", 1.0 / 51},
        {40, 1, "a_glitch", 1.0 / 51},
        {6, 1, "a_esquivar_5", 0},
        {7, 1, "a_esquivar_5", g / 201},
        {13, 1, "a_esquivar_5", g / 201},
        {14, 1, "a_esquivar_5", g / 101},
        {11, 1, "margarita", 0},
        {12, 1, "margarita", g * 200 / 201 / 201},
        {18, 1, "margarita", g * 100 / 101 / 201},
        {19, 1, "margarita", g * 100 / 101 / 101},
        {30, 1, "margarita", g * 100 / 101 / 101},
        {31, 1, "margarita", g * 100 / 101 / 51},
        {44, 1, "margarita", g * 100 / 101 / 51},
        {45, 1, "margarita", g * 100 / 101 / 26},
        {45, 8, "margarita", g * 100 / 101 / 26},
        {45, 16, "margarita", 0},
        {50, 32, "margarita", 0},
        {3, 1, "a_esquivar_4", 0},
        {4, 1, "a_esquivar_4", 1.0 / 31},
        {30, 1, "a_esquivar_4", 1.0 / 31},
        {7, 1, "cohete", 0},
        {8, 1, "cohete", 1.0 / 51},
        {16, 1, "cohete", 1.0 / 51},
        {17, 1, "cohete", 1.0 / 26},
        {34, 1, "cohete", 1.0 / 26},
        {35, 1, "cohete", 1.0 / 16},
        {20, 1, "a_esquivar_7", 0},
        {21, 1, "a_esquivar_7", 1.0 / 51},
    };
    constexpr int kTicks = 20000;
    std::uint64_t seed = 300;
    for (const Odds& o : table) {
        Spawning s(++seed);
        s.nivel = o.nivel;
        s.lvlexp = o.lvlexp;
        long hits = 0;
        for (int t = 0; t < kTicks; ++t) hits += of(s.tick(), o.kind);
        expect_share(hits, kTicks, o.chance,
                     std::string(o.kind) + " at level " + std::to_string(o.nivel) + ", x" +
                         std::to_string(static_cast<int>(o.lvlexp)));
    }
}

// The share of big blocks among the ordinary and big ones of the main spawn.
struct BigShare {
    int nivel;
    double puntos;
    double share;
};

TEST(Spawner, BigBlocksTakeAShareThatGrowsWithTheScoreFromLevel11) {
    const BigShare table[] = {
        {10, 300, 0},
        {11, 0, 0},
        {11, 10, 0},
        {11, 11, 1 - 41.0 / 42},
        {11, 100, 1 - 41.0 / 131},
        {15, 300, 1 - 41.0 / 331},
        {20, -50, 0},
        {40, -5, 0},
    };
    std::uint64_t seed = 500;
    for (const BigShare& b : table) {
        Spawning s(++seed);
        s.nivel = b.nivel;
        s.puntos = b.puntos;
        long big = 0, all = 0;
        for (int t = 0; t < 6000; ++t) {
            const Made m = s.tick();
            big += of(m, "a_esquivar_2");
            all += of(m, "a_esquivar_2") + of(m, "a_esquivar") + of(m, "a_esquivar_8");
        }
        ASSERT_GT(all, 5000);
        expect_share(big, all, b.share,
                     "big blocks at level " + std::to_string(b.nivel) + ", " +
                         std::to_string(static_cast<int>(b.puntos)) + " points");
    }
}

TEST(Spawner, HalfTheOrdinarySpawnsAreTwoColourFromLevel18) {
    for (const auto& [nivel, share] : {std::pair{17, 0.0}, std::pair{18, 0.5}, std::pair{50, 0.5}}) {
        Spawning s(600 + nivel);
        s.nivel = nivel;
        long two = 0, all = 0;
        for (int t = 0; t < 6000; ++t) {
            const Made m = s.tick();
            two += of(m, "a_esquivar_8");
            all += of(m, "a_esquivar_8") + of(m, "a_esquivar");
        }
        ASSERT_GT(all, 5000);
        expect_share(two, all, share, "two-colour blocks at level " + std::to_string(nivel));
    }
}

struct Earning {
    int nivel;
    double frecuencia;
};

TEST(Spawner, OmniblocksFallDueAtEachMultipleOfTheLevelsStepTimesTheMultiplier) {
    const Earning table[] = {{5, 50},  {9, 50},  {10, 35}, {14, 35}, {15, 25}, {19, 25},
                             {20, 20}, {29, 20}, {30, 15}, {39, 15}, {40, 10}, {50, 10}};
    for (const Earning& e : table) {
        for (double lvlexp : {1.0, 2.0, 4.0}) {
            SCOPED_TRACE("level " + std::to_string(e.nivel) + ", x" + std::to_string(int(lvlexp)));
            Spawning s(700 + e.nivel);
            s.nivel = e.nivel;
            s.lvlexp = lvlexp;
            const double step = e.frecuencia * lvlexp;
            auto omniblock_at = [&](double puntos) {
                s.puntos = puntos;
                const Made m = s.tick();
                const bool omni = of(m, "a_esquivar_3") == 1;
                // An omniblock takes the place of the tick's main spawn.
                if (omni) {
                    EXPECT_EQ(total(m, kMain), 1);
                }
                return omni;
            };
            EXPECT_FALSE(omniblock_at(step - 1));
            EXPECT_EQ(s.spawner()->k, 1);
            EXPECT_TRUE(omniblock_at(step));
            EXPECT_EQ(s.spawner()->k, 2);
            EXPECT_FALSE(omniblock_at(step));
            EXPECT_FALSE(omniblock_at(2 * step - 1));
            // Passing two thresholds at once: one on each of the next two ticks.
            EXPECT_TRUE(omniblock_at(3 * step));
            EXPECT_TRUE(omniblock_at(3 * step));
            EXPECT_FALSE(omniblock_at(3 * step));
            EXPECT_EQ(s.spawner()->k, 4);
        }
    }
}

TEST(Spawner, NoOmniblocksBelowLevel5WhateverTheScore) {
    Spawning s(801);
    s.nivel = 4;
    s.puntos = 100000;
    for (int t = 0; t < 300; ++t) ASSERT_EQ(of(s.tick(), "a_esquivar_3"), 0);
}

TEST(Spawner, AnActivePowerForfeitsTheOmniblockThatFallsDue) {
    for (int poder = 1; poder <= 4; ++poder) {
        SCOPED_TRACE("power " + std::to_string(poder));
        Spawning s(900 + poder);
        s.nivel = 10;  // an omniblock every 35 points
        s.puntos = 35;
        s.poder = poder;
        const Made forfeited = s.tick();
        EXPECT_EQ(total(forfeited, kMain), 0);  // an empty tick, extras aside
        EXPECT_EQ(s.spawner()->k, 2);
        // It is not made up later: the next one needs the next threshold.
        s.poder = 0;
        for (int t = 0; t < 50; ++t) ASSERT_EQ(of(s.tick(), "a_esquivar_3"), 0);
        s.puntos = 70;
        EXPECT_EQ(of(s.tick(), "a_esquivar_3"), 1);
        // Under a power nothing else is sent in its place, tick after tick.
        s.poder = poder;
        s.puntos = 35 * 20;
        for (int t = 0; t < 17; ++t) ASSERT_EQ(total(s.tick(), kMain), 0);
        EXPECT_EQ(s.spawner()->k, 20);
    }
}

TEST(Spawner, FallsSilentForGoodOnTheTickThatFindsTheAnimalGone) {
    Spawning s(1001);
    s.nivel = 25;
    Made made;
    for (int f = 0; f < 200; ++f) s.frame(made);
    ASSERT_GT(total(made, kSent), 0);
    s.run.eng().destroy(*s.animal());
    run::Destruir* d = s.spawner();
    const int anterior = d->anterior;
    made.clear();
    int f = 0;
    while (!s.frame(made)) ASSERT_LT(++f, 61);
    EXPECT_EQ(total(made, kSent), 0);
    EXPECT_EQ(d->timer[1], -1);
    EXPECT_NE(d->x_v, anterior);  // the beat was drawn before the animal was missed
    EXPECT_EQ(d->anterior, anterior);
    for (int g = 0; g < 2000; ++g) s.frame(made);
    EXPECT_EQ(total(made, kSent), 0);
    EXPECT_EQ(d->timer[1], -1);
}

TEST(Spawner, DropsFallAboveTheAnimalAndChainsResetTheirCounter) {
    Spawning s(1101);
    s.nivel = 21;
    int drops = 0, chains = 0;
    for (int t = 0; t < 3000 && (drops < 5 || chains < 5); ++t) {
        s.animal()->x = 150 + t % 200;
        const double ax = s.animal()->x;
        s.run.st().orbitagrande = 3;
        s.spawner()->timer[1] = 1;
        s.hold();
        s.run.game->step({});
        for (engine::Entity* e : s.run.eng().all("a_esquivar_4")) {
            EXPECT_EQ(e->x, ax);
            EXPECT_EQ(e->y, -10 + 8);  // made 10 above the top edge, then a frame of its fall
            ++drops;
        }
        const int heads = s.run.eng().count("a_esquivar_7");
        if (heads > 0) {
            EXPECT_EQ(heads, 1);
            EXPECT_EQ(s.run.st().orbitagrande, 0);
            ++chains;
        } else {
            EXPECT_EQ(s.run.st().orbitagrande, 3);
        }
        for (std::string_view kind : kSent) s.run.eng().destroy_all(kind);
    }
    EXPECT_GE(drops, 5);
    EXPECT_GE(chains, 5);
}

TEST(Spawner, OutsideTheRunItOnlyStandsThere) {
    GameRun run("r_tutorial", 5);
    run.st().orbitagrande = 7;
    run.eng().restart_scene();
    run.step();
    const run::Destruir* d = run.eng().first<run::Destruir>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->visible);
    EXPECT_EQ(d->timer[1], -1);
    EXPECT_EQ(run.st().orbitagrande, 7);
    // Its core is the 24 x 24 box at the planet's centre that blocks bounce off.
    const auto box = d->bbox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->right - box->left, 24);
    EXPECT_EQ(box->bottom - box->top, 24);
    EXPECT_EQ((box->left + box->right) / 2, d->x);
    EXPECT_EQ((box->top + box->bottom) / 2, d->y);
}

}  // namespace
}  // namespace orb
