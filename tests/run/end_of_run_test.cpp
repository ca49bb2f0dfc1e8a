// The end of a run, through the running game: the booking at the death, the unlocks, the
// cash-in of the pixel stock, the flying pixels, the game-over controls and texts, and the
// tap that starts the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "animals/catalogue.hpp"
#include "game/game.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_4.hpp"
#include "run/end/dibujar_puntaje_max.hpp"
#include "run/hud/dibujar_puntajeconcuadros.hpp"
#include "run/hud/hud_text.hpp"
#include "run/end/dibujartextointer.hpp"
#include "run/run_fixture.hpp"
#include "run/end/sumaromni.hpp"
#include "run/end/texto_muerte.hpp"
#include "run/end/zorro_parte_2.hpp"
#include "run/texts.hpp"
#include "state/save_file.hpp"
#include "support/picture.hpp"

namespace orb {
namespace {

using testing::RunScene;

// --- Helpers ---------------------------------------------------------------------------

// A save file text from (section, key, stored text) rows.
std::string save_text(const std::vector<std::array<std::string, 3>>& rows) {
    // The map gathers the rows of a section under one heading even when they come scattered.
    // Sections come out in alphabetical order, keys in the order given. Values are put between
    // quotes as they are, so a row must not hold a quote itself.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
    for (const auto& r : rows) sections[r[0]].emplace_back(r[1], r[2]);
    std::string out;
    for (const auto& [section, keys] : sections) {
        out += "[" + section + "]\n";
        for (const auto& [k, v] : keys) out += k + "=\"" + v + "\"\n";
    }
    return out;
}

std::string enc(double v) { return state::encode_number(v); }

// A kind that the game does not build yet, standing in at its place: a plain entity of that
// name with a box, so removal by name and "over the button" tests can be made.
template <std::size_t N>
struct KindName {
    // A string literal cannot be a template argument, but an object of this type can. N counts the
    // closing zero, which is copied too, so s still reads as a C string.
    char s[N];
    constexpr KindName(const char (&v)[N]) { std::copy_n(v, N, s); }
};
template <KindName K>
class StandIn final : public engine::Entity {
public:
    // The template argument lives as long as the program, so a view into its characters stays
    // valid. The view ends before the closing zero.
    static constexpr std::string_view kKind{K.s};
    StandIn() : Entity(kKind) {}
    void on_create(Ctx&) override { set_sprite("barra_carga"); }
};

// Lets a test pass over a kind that the game's own table does not list, where a check on it would
// fail for want of the entity.
bool kind_known(std::string_view kind) { return make_kind_table().has(kind); }

// The game's own entity of a kind where the game has it, else a stand-in.
template <KindName K>
engine::Entity& make(RunScene& run, double x, double y) {
    if (engine::Entity* e = run.eng().create(std::string_view(K.s), x, y)) return *e;
    return run.eng().create<StandIn<K>>(x, y);
}

// Kills the animal with a block of another colour; the remains are made in this frame.
void die(RunScene& run) {
    ASSERT_NE(run.animal(), nullptr);
    auto& b = run.on_animal<run::AEsquivar>();
    // Colours run from 0 to 3, so the next one round always differs: colour 3 gives frame 0. The
    // single step below is the frame of the death, and the frame counts in the tests start after
    // it.
    b.frame = (run.colour() + 1) % 4;
    run.step();
    ASSERT_EQ(run.animal(), nullptr);
    ASSERT_NE(run.eng().first<run::ZorroParte2>(), nullptr);
}

// Dereferences without a check, so it may be called only between a death and the scene's
// rebuilding.
run::ZorroParte2& remains(RunScene& run) { return *run.eng().first<run::ZorroParte2>(); }

bool controls_up(RunScene& run) { return run.eng().exists("texto_muerte"); }

// Steps until the game-over controls are up; the number of frames it took (-1: never).
int step_until_controls(RunScene& run, int budget = 600) {
    // Counts from 1, so the result is the number of steps taken, the one that brought the controls
    // up included. The budget keeps a run whose controls never come from looping for ever.
    for (int i = 1; i <= budget; ++i) {
        run.step();
        if (controls_up(run)) return i;
    }
    return -1;
}

// Sets the level held in the state (with the experience that gives it, as the level bar
// works the level out again every frame).
void set_level(RunScene& run, int level) {
    run.st().expe = run.st().puntosnivel[static_cast<std::size_t>(level)];
    run.st().nivel = level;
}

void set_pixels(RunScene& run, double azul, double amarillo, double rojo, double negro) {
    run.st().pazul = azul;
    run.st().pamarillo = amarillo;
    run.st().projo = rojo;
    run.st().pnegro = negro;
}

// The game-over buttons: the game's own once the menus have them, else stand-ins where they
// would be.
void ensure_buttons(RunScene& run) {
    // Entities are placed in room coordinates while taps are given in the view's, so the view's
    // left edge is added here. A tap at x 240 then meets a button made at left + 240.
    const double left = run.eng().view_x;
    if (!run.eng().exists("goto_menu")) run.eng().create<StandIn<"goto_menu">>(left + 240, 652);
    if (!run.eng().exists("selectpersonaje")) run.eng().create<StandIn<"selectpersonaje">>(left + 240, 732);
}

std::pair<double, double> centre_of(RunScene& run, std::string_view kind) {
    // Uses the middle of the box, as an entity's own x and y need not be its middle. Taking the
    // view's corner off turns room coordinates into those that tap() expects. The entity must
    // exist and have a box.
    const auto b = run.eng().first(kind)->bbox();
    return {(b->left + b->right) / 2 - run.eng().view_x, (b->top + b->bottom) / 2 - run.eng().view_y};
}

// --- Unlocks ---------------------------------------------------------------------------

std::set<int> range(int from, int to) {
    // Both ends are included: range(2, 4) is {2, 3, 4}.
    std::set<int> s;
    for (int n = from; n <= to; ++n) s.insert(n);
    return s;
}

std::set<int> join(std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

struct UnlockCase {
    double partidas, puntos;
    int nivel;
    std::set<int> unlocked;
};

TEST(EndOfRunUnlocks, EachRowOfTheTableUnlocksItsAnimalAndAchievement) {
    // Games played give animals 2 to 10, the run's score 11 to 17 and the level 18 to 22. Each
    // count adds its own rows whatever the others are: 42 games, 100 points and level 20 give 2
    // and 3, then 11 to 13, then 18 and 19. Neighbouring values such as 41 and 42 pin a threshold
    // from both sides.
    const std::vector<UnlockCase> cases{
        {0, 0, 0, {}},
        {9, 19, 9, {}},
        {10, 0, 0, {2}},
        {41, 0, 0, {2}},
        {42, 0, 0, {2, 3}},
        {149, 0, 0, {2, 3}},
        {150, 0, 0, range(2, 4)},
        {250, 0, 0, range(2, 5)},
        {350, 0, 0, range(2, 6)},
        {500, 0, 0, range(2, 7)},
        {999, 0, 0, range(2, 7)},
        {1000, 0, 0, range(2, 8)},
        {2000, 0, 0, range(2, 9)},
        {4999, 0, 0, range(2, 9)},
        {5000, 0, 0, range(2, 10)},
        {0, 20, 0, {11}},
        {0, 49, 0, {11}},
        {0, 50, 0, {11, 12}},
        {0, 100, 0, range(11, 13)},
        {0, 150, 0, range(11, 14)},
        {0, 250, 0, range(11, 15)},
        {0, 499, 0, range(11, 15)},
        {0, 500, 0, range(11, 16)},
        {0, 999, 0, range(11, 16)},
        {0, 1000, 0, range(11, 17)},  // one run of 1000 points: seven animals at once
        {0, -40, 0, {}},
        {0, 0, 10, {18}},
        {0, 0, 19, {18}},
        {0, 0, 20, {18, 19}},
        {0, 0, 30, range(18, 20)},
        {0, 0, 40, range(18, 21)},
        {0, 0, 50, range(18, 22)},
        {5000, 1000, 50, range(2, 22)},
        {42, 100, 20, join(join({2, 3}, range(11, 13)), {18, 19})},
    };
    for (const UnlockCase& k : cases) {
        SCOPED_TRACE("partidas " + std::to_string(k.partidas) + " puntos " + std::to_string(k.puntos) +
                     " nivel " + std::to_string(k.nivel));
        RunScene run;
        run.st().partidas = k.partidas;
        run.st().puntos = k.puntos;
        set_level(run, k.nivel);
        die(run);
        // Goes on past 22, the last animal in the table above, so an unlock outside the expected
        // set shows up as well. An animal not earned must have no stored key at all, not merely a
        // zero, and no call to the games service.
        for (int n = 2; n <= 39; ++n) {
            const bool want = k.unlocked.count(n) != 0;
            const auto stored = run.saved("desbloqueado", std::to_string(n));
            if (want)
                EXPECT_EQ(stored, "1") << "animal " << n;
            else
                EXPECT_EQ(stored, std::nullopt) << "animal " << n;
            EXPECT_EQ(run.calls("unlock", "logro_animal_" + std::to_string(n)), want ? 1 : 0) << "animal " << n;
        }
    }
}

TEST(EndOfRunUnlocks, RowsHeldBeforeAreWrittenAndUnlockedAgain) {
    // "01" and a broken value both read back, but only a fresh write stores a plain "1".
    RunScene run(1, save_text({{"desbloqueado", "2", "01"}, {"desbloqueado", "3", "x"}, {"desbloqueado", "4", "1"}}));
    // Forty-two games meet the rows of animals 2 and 3, but animal 4 needs 150. Its stored "1"
    // must therefore survive without a new unlock call.
    run.st().partidas = 42;
    die(run);
    EXPECT_EQ(run.saved("desbloqueado", "2"), "1");
    EXPECT_EQ(run.saved("desbloqueado", "3"), "1");
    EXPECT_EQ(run.calls("unlock", "logro_animal_2"), 1);
    EXPECT_EQ(run.calls("unlock", "logro_animal_3"), 1);
    // A row that no longer holds takes nothing away.
    EXPECT_EQ(run.saved("desbloqueado", "4"), "1");
    EXPECT_EQ(run.calls("unlock", "logro_animal_4"), 0);
}

TEST(EndOfRunUnlocks, EveryDeathThatMeetsARowUnlocksItAgain) {
    RunScene run;
    for (int death = 1; death <= 2; ++death) {
        // Set anew for each death, because the tap that starts the next run puts the score back to
        // 0.
        run.st().puntos = 20;
        die(run);
        // The call list carries on through the restart, so the total equals the number of deaths
        // so far: 1, then 2.
        EXPECT_EQ(run.calls("unlock", "logro_animal_11"), death);
        ASSERT_GT(step_until_controls(run), 0);
        ensure_buttons(run);
        run.tap(240, 500);  // the next run
        run.eng().destroy_all("destruir");
        run.step_until_standing();
    }
}

// --- Booking at the death --------------------------------------------------------------

TEST(EndOfRunBooking, DeathsCountOnFromTheStoredValue) {
    RunScene run(1, save_text({{"kova", "muertes", enc(5)}}));
    // Someone else counted deaths since the run began: the file is what counts.
    run.game->ctx().save.open().write_encoded("kova", "muertes", 20);
    die(run);
    // The 20 in the file plus this death. A count kept since the run began would have given 6.
    EXPECT_EQ(run.saved_encoded("kova", "muertes"), 21);
}

struct BestCase {
    std::optional<double> stored_max;  // nothing stored reads as 1
    double puntos;
    std::optional<double> max_after;   // nullopt: nothing stored after the death either
    double memory_after;
};

TEST(EndOfRunBooking, TheBestScoreIsReplacedOnlyByAGreaterOne) {
    // An empty save counts as a best of 1. A score of 1 or -8 then writes nothing, while 2 is the
    // first that does. A stored 0 is a real best and not a missing one, so a score of 0 only
    // equals it.
    const std::vector<BestCase> cases{
        {30, 31, 31, 31},
        {30, 30, 30, 30},
        {30, 12, 30, 30},
        {std::nullopt, 1, std::nullopt, 1},  // equal to the default best: nothing written
        {std::nullopt, 2, 2, 2},
        {std::nullopt, -8, std::nullopt, 1},
        {0, 0, 0, 0},
    };
    for (const BestCase& k : cases) {
        SCOPED_TRACE("stored " + (k.stored_max ? std::to_string(*k.stored_max) : "none") + " puntos " +
                     std::to_string(k.puntos));
        RunScene run(1, k.stored_max ? std::optional(save_text({{"puntos", "max", enc(*k.stored_max)}}))
                                     : std::nullopt);
        const auto before = run.saved("puntos", "max");
        run.st().puntos = k.puntos;
        die(run);
        if (k.max_after) {
            EXPECT_EQ(run.saved_encoded("puntos", "max"), *k.max_after);
            // Where the best should stay as it was, the raw text is compared as well as the number
            // it decodes to.
            if (*k.max_after == k.stored_max.value_or(1)) {
                EXPECT_EQ(run.saved("puntos", "max"), before);
            }
        } else {
            EXPECT_EQ(run.saved("puntos", "max"), std::nullopt);
        }
        EXPECT_EQ(run.st().maxpuntos, k.memory_after);
    }
}

TEST(EndOfRunBooking, AnEqualScoreLeavesTheStoredBestAlone) {
    // The best in memory is what the score is weighed against; an equal score writes nothing.
    RunScene run(1, save_text({{"puntos", "max", enc(10)}}));
    // File and memory disagree here. Weighed against the file's 10, a score of 30 would be stored;
    // the 10 left there shows that the 30 in memory decided.
    run.st().maxpuntos = 30;
    run.st().puntos = 30;
    die(run);
    EXPECT_EQ(run.saved_encoded("puntos", "max"), 10);
}

struct TotalCase {
    double stored, puntos, after;
};

TEST(EndOfRunBooking, TheRunsScoreGoesIntoTheTotalEvenBelowZero) {
    // The sum is not held at zero: 5 and a run of -20 leave -15, in memory and in the file alike.
    for (const TotalCase& k : std::vector<TotalCase>{{100, 25, 125}, {100, -12, 88}, {0, 0, 0}, {5, -20, -15}}) {
        SCOPED_TRACE(k.puntos);
        RunScene run(1, save_text({{"kova", "totalpuntos", enc(k.stored)}}));
        run.st().puntos = k.puntos;
        die(run);
        EXPECT_EQ(run.st().totalpuntos, k.after);
        EXPECT_EQ(run.saved_encoded("kova", "totalpuntos"), k.after);
    }
}

TEST(EndOfRunBooking, TheAnimalAndTheBalanceAreSavedAndTheBalanceSubmittedBeforeTheUnlocks) {
    RunScene run(1, save_text({{"kova", "personaje", enc(1)}, {"pixeles", "omni", enc(2)}}));
    run.st().personaje = 3;  // a glitch block changed the animal during the run
    run.st().pomni = 7;
    run.st().puntos = 20;
    // Sixteen blue pixels are worth two omniblocks, so a balance booked after the cash-in would
    // read 9 and not 7.
    set_pixels(run, 16, 0, 0, 0);
    // Drops the calls made while the scene started, so that the counts and the order below concern
    // the death alone.
    run.ctx().games.forget_calls();
    die(run);
    EXPECT_EQ(run.saved_encoded("kova", "personaje"), 3);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 7) << "the balance before the cash-in";
    EXPECT_EQ(run.saved("pixeles", "azul"), std::nullopt) << "pixels wait for the controls";
    const auto& calls = run.calls();
    const auto omni = std::find_if(calls.begin(), calls.end(),
                                   [](const auto& c) { return c.op == "submit" && c.key == "record_omni"; });
    const auto unlock = std::find_if(calls.begin(), calls.end(),
                                     [](const auto& c) { return c.op == "unlock" && c.key == "logro_animal_11"; });
    ASSERT_NE(omni, calls.end());
    ASSERT_NE(unlock, calls.end());
    EXPECT_EQ(omni->value, 7);
    // Both iterators point into the same call list, so their distances from its start give the
    // order in which the calls were made.
    EXPECT_LT(omni - calls.begin(), unlock - calls.begin());
    EXPECT_EQ(run.calls("submit", "record_omni"), 1);
    EXPECT_EQ(run.calls("submit", "record_puntos"), 0) << "the score waits for the controls";
}

TEST(EndOfRunBooking, TheRunStopsAroundTheRemains) {
    RunScene run;
    // Kept as a handle because the death destroys this entity. A handle can still be asked
    // afterwards and gives null, where a reference would dangle.
    const engine::Handle volver = make<"volver">(run, 40, 760).handle();
    std::vector<engine::Entity*> buttons{&make<"poder_1">(run, 100, 760), &make<"poder_2">(run, 200, 760),
                                         &make<"poder_3">(run, 300, 760), &make<"poder_4">(run, 400, 760)};
    std::vector<run::AEsquivar4*> drops;
    // Each drop may leave upwards or downwards, and the checks below want at least one of each,
    // hence a whole row of them.
    for (int i = 0; i < 16; ++i) drops.push_back(&run.eng().create<run::AEsquivar4>(60 + 20 * i, -300));
    auto& block = run.eng().create<run::AEsquivar>(240, -200);
    // A block of another kind on a path of its own, to tell a stop for the falling blocks from a
    // stop for everything.
    block.follow_path("camino", 2, false, engine::PathEnd::Stop);
    // Any angle but 0 will do: the return to 0 at the death has to be visible.
    run.planet()->angle = 37;
    die(run);
    EXPECT_EQ(run.eng().get(volver), nullptr);
    for (engine::Entity* b : buttons) EXPECT_EQ(b->frame, 2) << b->kind();
    int up = 0, down = 0;
    for (run::AEsquivar4* d : drops) {
        EXPECT_FALSE(d->on_path());
        EXPECT_TRUE(d->vspeed == 8 || d->vspeed == -8) << d->vspeed;
        up += d->vspeed < 0;
        down += d->vspeed > 0;
    }
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
    EXPECT_TRUE(block.on_path()) << "other blocks go on as before";
    EXPECT_EQ(run.planet()->angle, 0);
    run.step(30);
    EXPECT_EQ(run.planet()->angle, 0) << "without the animal the planet stands still";
}

// --- Cash-in -------------------------------------------------------------------------------

TEST(EndOfRunCashIn, WithNoPixelsTheControlsComeFiftyFramesAfterTheFirstFrame) {
    RunScene run;
    set_pixels(run, 0, 0, 0, 0);
    const double omni = run.st().pomni;
    die(run);
    EXPECT_EQ(step_until_controls(run), 51);  // the remains' first frame, then 50 more
    EXPECT_EQ(run.st().pomni, omni);
    // A timer at -1 is not running. With an empty stock the beat does not set itself again.
    EXPECT_EQ(remains(run).timer[run::ZorroParte2::kBeatTimer], -1) << "the beat has stopped";
}

TEST(EndOfRunCashIn, SevenBluePixelsAreNeverCashedAndTheBeatKeepsComing) {
    RunScene run;
    set_pixels(run, 7, 0, 0, 0);
    die(run);
    int beats = 0;
    for (int i = 0; i < 200; ++i) {
        run.step();
        const int t = remains(run).timer[run::ZorroParte2::kBeatTimer];
        // A batch is eight blue pixels, so seven never leave. Unlike an empty stock, they keep the
        // beat timer running, and it must not fall to -1.
        EXPECT_GE(t, 1) << "frame " << i;
        // The timer counts down from 5, so it reads 5 once per beat. Two hundred frames hold about
        // 40 beats, and the lower limit of 39 leaves room for where the first one falls.
        beats += t == 5;  // just set again
    }
    EXPECT_GE(beats, 39);
    EXPECT_EQ(run.st().pazul, 7);
    EXPECT_EQ(run.st().pomni, 0);
    EXPECT_EQ(run.eng().count("sumaromni"), 0);
    EXPECT_EQ(run.saved_encoded("pixeles", "azul"), 7) << "saved with the controls";
}

TEST(EndOfRunCashIn, SevenBluePixelsDoNotHoldTheControlsBack) {
    RunScene run;
    // Each colour is one short of a batch, eight for the first three and four for black. The wait
    // is then the same 51 frames as with nothing in stock.
    set_pixels(run, 7, 7, 7, 3);
    die(run);
    EXPECT_EQ(step_until_controls(run), 51);
}

TEST(EndOfRunCashIn, TwelveBlackPixelsLeaveOnThreeConsecutiveBeats) {
    RunScene run;
    set_pixels(run, 0, 0, 0, 12);
    die(run);
    std::vector<std::pair<int, double>> changes;  // (frame after the death, pnegro)
    double last = run.st().pnegro;
    int made = 0;
    for (int i = 1; i <= 40; ++i) {
        // Counted before the step, so the check below shows that the beat added exactly one flying
        // pixel. It also relies on no earlier pixel arriving in that same frame.
        const int flying = run.eng().count("sumaromni");
        run.step();
        if (run.st().pnegro != last) {
            changes.emplace_back(i, run.st().pnegro);
            last = run.st().pnegro;
            EXPECT_EQ(run.eng().count("sumaromni"), flying + 1);
            for (run::Sumaromni* p : run.eng().all<run::Sumaromni>())
                EXPECT_EQ(p->frame_index(), 3) << "black pixels only";
            ++made;
        }
    }
    // Each beat takes four black pixels, 12 to 8 to 4 to 0, and the beats are five frames apart at
    // a score of 0.
    const std::vector<std::pair<int, double>> want{{5, 8}, {10, 4}, {15, 0}};
    EXPECT_EQ(changes, want);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(remains(run).timer[run::ZorroParte2::kBeatTimer], -1) << "nothing left: the beat stops";
    ASSERT_GT(step_until_controls(run), 0);
    EXPECT_EQ(run.st().pomni, 3);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 3);
    EXPECT_EQ(run.saved_encoded("pixeles", "negro"), 0);
}

TEST(EndOfRunCashIn, EightBlueAndEightRedLeaveTogetherOnTheFirstBeat) {
    RunScene run;
    set_pixels(run, 8, 0, 8, 0);
    die(run);
    run.step(4);
    EXPECT_EQ(run.eng().count("sumaromni"), 0);
    run.step();
    EXPECT_EQ(run.st().pazul, 0);
    EXPECT_EQ(run.st().projo, 0);
    // A multiset compares the pixels whatever order they were made in. The height comes from
    // yprevious, as y itself may already include the first move: 50 is the blue counter's height
    // and 150 the red one's.
    std::multiset<std::pair<int, double>> pixels;  // (colour, y)
    for (run::Sumaromni* p : run.eng().all<run::Sumaromni>()) pixels.insert({p->frame_index(), p->yprevious});
    const std::multiset<std::pair<int, double>> want{{0, 50}, {2, 150}};
    EXPECT_EQ(pixels, want) << "each leaves from its own counter";
    ASSERT_GT(step_until_controls(run), 0);
    EXPECT_EQ(run.st().pomni, 2);
}

struct StockCase {
    std::array<double, 4> before;  // blue, yellow, red, black
    std::array<double, 4> after;
    double omniblocks;
};

TEST(EndOfRunCashIn, TheCountersLeftAreSavedWithTheControls) {
    // In the first row 19 blue make two batches and leave 3, 8 yellow make one, 3 red make none,
    // and 5 black make one and leave 1. That is four omniblocks, so the balance goes from 10 to
    // 14.
    const std::vector<StockCase> cases{
        {{19, 8, 3, 5}, {3, 0, 3, 1}, 4},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {{-3, 9, 0, 4}, {-3, 1, 0, 0}, 2},  // a counter below zero (glitch penalties) stays
        {{40, 0, 0, 9}, {0, 0, 0, 1}, 7},
    };
    for (const StockCase& k : cases) {
        // The balance starts at 10, so that arrivals adding to it can be told from arrivals
        // replacing it.
        RunScene run(1, save_text({{"pixeles", "omni", enc(10)}}));
        set_pixels(run, k.before[0], k.before[1], k.before[2], k.before[3]);
        die(run);
        ASSERT_GT(step_until_controls(run), 0);
        const std::array<double, 4> st{run.st().pazul, run.st().pamarillo, run.st().projo, run.st().pnegro};
        EXPECT_EQ(st, k.after);
        const std::array<double, 4> saved{run.saved_encoded("pixeles", "azul"), run.saved_encoded("pixeles", "amarillo"),
                                          run.saved_encoded("pixeles", "rojo"), run.saved_encoded("pixeles", "negro")};
        EXPECT_EQ(saved, k.after);
        EXPECT_EQ(run.st().pomni, 10 + k.omniblocks);
        EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 10 + k.omniblocks);
    }
}

struct BeatCase {
    double puntos;
    int frames;
};

TEST(EndOfRunCashIn, TheBeatQuickensWithTheScore) {
    // 5 - puntos * 0.002 frames (4 from 2000 points on), to the nearest whole frame.
    const std::vector<BeatCase> cases{{0, 5},    {100, 5},  {250, 5},  {251, 4},  {500, 4},  {1000, 3},
                                      {1500, 2}, {1749, 2}, {1751, 1}, {1999, 1}, {2000, 1}, {9000, 1},
                                      {-500, 6}};
    for (const BeatCase& k : cases) {
        SCOPED_TRACE(k.puntos);
        RunScene run;
        run.st().puntos = k.puntos;
        // Five batches, more than the three beats watched, so the stock cannot run out before the
        // gaps are measured.
        set_pixels(run, 40, 0, 0, 0);
        die(run);
        std::vector<int> beats;
        double last = run.st().pazul;
        for (int i = 1; i <= 60 && beats.size() < 3; ++i) {
            run.step();
            // A beat is seen by the drop in the blue stock, not by the timer, which may be set
            // again within the same frame.
            if (run.st().pazul != last) beats.push_back(i);
            last = run.st().pazul;
        }
        ASSERT_EQ(beats.size(), 3u);
        // The first delay does not depend on the score; only the gaps after it do.
        EXPECT_EQ(beats[0], 5) << "the first beat comes 5 frames after the death";
        EXPECT_EQ(beats[1] - beats[0], k.frames);
        EXPECT_EQ(beats[2] - beats[1], k.frames);
    }
}

// --- Flying pixels -------------------------------------------------------------------------

struct FlightCase {
    double puntos, speed, spin;
};

TEST(EndOfRunPixels, FlyStraightToTheIconFasterAndSpinningMoreWithTheScore) {
    // These rows fit a speed of 8 + puntos / 1000 and a spin of 5 + puntos / 50 degrees a frame.
    // At 3000 points that is 11 and 65. At -500 it is 7.5 and -5, so the pixel turns the other
    // way.
    for (const FlightCase& k : std::vector<FlightCase>{{0, 8, 5}, {1000, 9, 25}, {3000, 11, 65}, {-500, 7.5, -5}}) {
        SCOPED_TRACE(k.puntos);
        RunScene run;
        run.st().puntos = k.puntos;
        set_pixels(run, 8, 0, 0, 0);
        die(run);
        run.step(5);
        ASSERT_EQ(run.eng().count("sumaromni"), 1);
        run::Sumaromni& p = *run.eng().first<run::Sumaromni>();
        const engine::Entity& icon = *run.eng().first("omnib");
        EXPECT_NEAR(std::hypot(p.hspeed, p.vspeed), k.speed, 1e-9);
        // Heading for the icon from where it left (the blue counter's icon).
        const double cross = p.hspeed * (icon.y - 50) - p.vspeed * (icon.x - 50);
        EXPECT_NEAR(cross, 0, 1e-6);
        EXPECT_GT(p.hspeed * (icon.x - 50) + p.vspeed * (icon.y - 50), 0);
        // The starting angle lies within one turn, and the pixel may already have turned by one
        // frame's spin in either direction.
        EXPECT_GE(p.angle, -std::abs(k.spin));
        EXPECT_LT(p.angle, 360 + std::abs(k.spin));
        const double a0 = p.angle, h0 = p.hspeed, v0 = p.vspeed;
        run.step();
        EXPECT_NEAR(p.angle - a0, k.spin, 1e-9);
        EXPECT_EQ(p.hspeed, h0);
        EXPECT_EQ(p.vspeed, v0);
    }
}

// However low the score, the cash-in keeps its pace: the flying pixels arrive within a
// second and the controls come at most 50 frames after the last one.
TEST(EndOfRunPixels, AVeryNegativeScoreDoesNotHoldTheControlsBack) {
    // Carried on without a floor, the speeds above would fall to 8 - 7 = 1 at -7000 points and
    // turn backwards at -20000, and the beats at -7000 would be 5 + 14 = 19 frames apart. Each
    // colour holds one batch here, and the limit below comes to 120 frames.
    for (const double puntos : {-7000.0, -20000.0, -1e7}) {
        SCOPED_TRACE(puntos);
        RunScene run;
        run.st().puntos = puntos;
        set_pixels(run, 8, 8, 8, 4);
        die(run);
        const int frames = step_until_controls(run);
        ASSERT_GT(frames, 0) << "the controls came";
        EXPECT_LE(frames, 5 + 4 + 60 + 51) << "first beat, beat, the longest flight, the wait";
        EXPECT_EQ(run.st().pazul + run.st().pamarillo + run.st().projo + run.st().pnegro, 0)
            << "every batch was cashed in";
    }
}

TEST(EndOfRunPixels, EachArrivalIsOneOmniblockWithItsTextAndPutsTheControlsBack) {
    RunScene run;
    run.st().lvlexp = 4;  // the multiplier does not count here
    set_pixels(run, 8, 0, 0, 0);
    const double omni = run.st().pomni;
    die(run);
    run.step(5);
    ASSERT_EQ(run.eng().count("sumaromni"), 1);
    const engine::Handle h = run.eng().first<run::Sumaromni>()->handle();
    const engine::Entity& icon = *run.eng().first("omnib");
    double y_before = 0, vspeed = 0;
    int frames = 0;
    while (run.eng().get(h) && frames < 120) {
        // Noted before each step, because the pixel is gone after the one in which it arrives. Its
        // last height plus its speed gives the height it had on arrival, which the text's position
        // is worked out from.
        y_before = run.eng().get(h)->y;
        vspeed = run.eng().get(h)->vspeed;
        run.step();
        ++frames;
    }
    ASSERT_EQ(run.eng().get(h), nullptr) << "the pixel ends at the icon";
    EXPECT_EQ(run.st().pomni, omni + 1);
    // The arrival sets the wait for the controls back to its full length, whatever was left of it.
    EXPECT_EQ(remains(run).timer[run::ZorroParte2::kControlsTimer], run::ZorroParte2::kControlsDelay);
    EXPECT_EQ(run.st().pb, "");
    EXPECT_EQ(run.st().pc, 5);
    ASSERT_EQ(run.eng().count("dibujar_puntajeconcuadros"), 1);
    const auto& text = *run.eng().first<run::DibujarPuntajeconcuadros>();
    EXPECT_EQ(text.pb, "");
    EXPECT_EQ(text.pc, 5);
    // Set at (icon x - 25, pixel y - 82), then scattered like every gain text.
    const double dx = text.x - (icon.x - 25), dy = text.y - (y_before + vspeed - 82);
    for (double d : {dx, dy}) {
        EXPECT_LE(std::abs(d), 50 + 1e-9);
        // remainder() gives the distance to the nearest multiple of 5, so zero means that the
        // scatter moves in steps of 5. The line above keeps it within 50 each way.
        EXPECT_NEAR(std::remainder(d, 5), 0, 1e-9);
    }
    // The wait was already set in the arrival's own frame, so 50 steps remain, not the 51 counted
    // from a death.
    EXPECT_EQ(step_until_controls(run), 50);
}

TEST(EndOfRunPixels, TheControlsWaitForAPixelStillOnItsWay) {
    // The black pixel leaves from the farthest counter and is still flying when the first
    // 50 frames are up; the icon must still be there for it.
    RunScene run;
    set_pixels(run, 0, 0, 0, 4);
    die(run);
    run.step(51);
    // With nothing in stock the controls would be up by this frame. The pixel left on the beat at
    // frame 5 and has been flying since.
    ASSERT_EQ(run.eng().count("sumaromni"), 1);
    EXPECT_FALSE(controls_up(run));
    EXPECT_TRUE(run.eng().exists("omnib"));
    int flight = 0;
    while (run.eng().exists("sumaromni") && flight < 100) {
        run.step();
        ++flight;
        if (run.eng().exists("sumaromni")) {
            EXPECT_FALSE(controls_up(run));
        }
    }
    EXPECT_EQ(run.st().pomni, 1);
    // The full wait begins again at the arrival, although the first one had run out long before.
    EXPECT_EQ(step_until_controls(run), 50);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 1);
}

TEST(EndOfRunPixels, APixelThatFindsNoIconStillCounts) {
    RunScene run;
    // Two batches, for two different cases: the first pixel loses its icon in flight, and the
    // second is made when there is no icon left.
    set_pixels(run, 16, 0, 0, 0);
    die(run);
    run.step(5);
    ASSERT_EQ(run.eng().count("sumaromni"), 1);
    run.eng().destroy_all("omnib");
    run.step();
    EXPECT_EQ(run.st().pomni, 1);
    EXPECT_EQ(run.eng().count("sumaromni"), 0);
    // Five steps, one and then four reach frame 10, the second beat. The step after it is enough
    // for the new pixel to be counted and removed.
    run.step(4);  // the next beat: this pixel has no icon from the start
    run.step();
    EXPECT_EQ(run.st().pomni, 2);
    EXPECT_EQ(run.st().pazul, 0);
    ASSERT_GT(step_until_controls(run), 0);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 2);
}

// --- Game-over controls --------------------------------------------------------------------

TEST(EndOfRunControls, ComeUpAndTheRunsControlsGo) {
    RunScene run;
    make<"dibujar_textopoder">(run, 240, 200);
    make<"icopoderes">(run, 240, 240);
    make<"fondo_textocolor">(run, 240, 20);
    make<"sonido">(run, 440, 760);
    // Checked before the death, so that their absence afterwards means they were removed and not
    // that they were never there. The four made above are covered by make() itself.
    for (std::string_view k : {"omnib", "dibujar_pixeles2", "dibujar_pixeles", "dibujarnivel", "barra_carga"})
        ASSERT_TRUE(run.eng().exists(k)) << k;
    run.st().puntos = 33;
    die(run);
    ASSERT_GT(step_until_controls(run), 0);
    // Read once the controls are up, as most of them are placed from the view's left edge. The tap
    // icon is the exception, with a fixed x of 225.
    const double left = run.eng().view_x;
    for (std::string_view k : {"omnib", "dibujar_pixeles2", "dibujar_pixeles", "dibujarnivel", "dibujar_textopoder",
                               "icopoderes", "fondo_textocolor", "sonido", "barra_carga"})
        EXPECT_FALSE(run.eng().exists(k)) << k;
    EXPECT_TRUE(run.eng().exists("texto")) << "the score stays";

    struct Placed {
        std::string_view kind;
        double x, y;
    };
    const std::vector<Placed> placed{{"touch", 225, 120},
                                     {"texto_muerte", left + 40, 640},
                                     {"dibujar_puntaje_max", left + 240, 270},
                                     {"goto_menu", left, 640},
                                     {"selectpersonaje", left, 720}};
    for (const Placed& p : placed) {
        if (!kind_known(p.kind)) continue;  // the menu buttons come with the menus
        ASSERT_EQ(run.eng().count(p.kind), 1) << p.kind;
        const engine::Entity& e = *run.eng().first(p.kind);
        EXPECT_EQ(e.x, p.x) << p.kind;
        EXPECT_EQ(e.y, p.y) << p.kind;
    }
    EXPECT_EQ(run.eng().count("dibujartextointer"), 1);
    ASSERT_EQ(run.calls("submit", "record_puntos"), 1);
    const auto it = std::find_if(run.calls().begin(), run.calls().end(),
                                 [](const auto& c) { return c.key == "record_puntos"; });
    EXPECT_EQ(it->value, 33);
    // Nothing comes up twice.
    run.step(200);
    EXPECT_EQ(run.eng().count("texto_muerte"), 1);
    EXPECT_EQ(run.calls("submit", "record_puntos"), 1);
}

TEST(EndOfRunControls, SaveTheTotalAndTheBalanceAgain) {
    RunScene run(1, save_text({{"kova", "totalpuntos", enc(50)}}));
    run.st().puntos = 9;
    die(run);
    // Changed in memory after the death (a cash-in would); the controls store what is held.
    run.st().totalpuntos = 70;
    run.st().pomni = 12;
    ASSERT_GT(step_until_controls(run), 0);
    EXPECT_EQ(run.saved_encoded("kova", "totalpuntos"), 70);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 12);
}

// --- Tap to restart ------------------------------------------------------------------------

TEST(EndOfRunRestart, ATapAwayFromTheButtonsCountsAGameFromTheFileAndStartsAfresh) {
    RunScene run(1, save_text({{"kova", "tp", enc(5)}}));
    // Counted from memory, the next game would be number 100. The expected 6 is the file's 5 plus
    // one.
    run.st().partidas = 99;  // memory is not where the count comes from
    run.st().puntos = 14;
    die(run);
    ASSERT_GT(step_until_controls(run), 0);
    ensure_buttons(run);
    run.tap(240, 500);
    EXPECT_EQ(run.scene(), "r_inicio");
    // The remains belong to the old scene, so none being left shows that the scene was rebuilt and
    // not just given a new animal.
    EXPECT_EQ(run.eng().count("zorro_parte_2"), 0) << "the scene was built again";
    EXPECT_EQ(run.eng().count("personaje"), 1);
    EXPECT_EQ(run.st().partidas, 6);
    EXPECT_EQ(run.saved_encoded("kova", "tp"), 6);
    ASSERT_EQ(run.calls("submit", "record_partidas"), 1);
    const auto it = std::find_if(run.calls().begin(), run.calls().end(),
                                 [](const auto& c) { return c.key == "record_partidas"; });
    EXPECT_EQ(it->value, 6);
    EXPECT_EQ(run.st().puntos, 0);
}

TEST(EndOfRunRestart, AReleaseBeforeTheControlsDoesNothing) {
    RunScene run(1, save_text({{"kova", "tp", enc(5)}}));
    die(run);
    // The handle stands for this one entity. If it still resolves after the taps, the scene was
    // not rebuilt, whatever else may look the same.
    const engine::Handle h = remains(run).handle();
    for (int i = 0; i < 3; ++i) run.tap(240, 500);
    run.step(20);
    EXPECT_FALSE(controls_up(run));
    EXPECT_NE(run.eng().get(h), nullptr);
    EXPECT_EQ(run.saved_encoded("kova", "tp"), 5);
    EXPECT_EQ(run.calls("submit", "record_partidas"), 0);
}

TEST(EndOfRunRestart, AReleaseOnEitherButtonDoesNotRestart) {
    for (std::string_view button : {"goto_menu", "selectpersonaje"}) {
        SCOPED_TRACE(button);
        RunScene run(1, save_text({{"kova", "tp", enc(5)}}));
        die(run);
        ASSERT_GT(step_until_controls(run), 0);
        ensure_buttons(run);
        const engine::Handle h = remains(run).handle();
        const auto [x, y] = centre_of(run, button);
        run.tap(x, y);
        EXPECT_EQ(run.saved_encoded("kova", "tp"), 5);
        EXPECT_EQ(run.calls("submit", "record_partidas"), 0);
        // The buttons lead elsewhere themselves; at least this run was not begun again.
        if (run.scene() == "r_inicio") {
            // Asked only when the scene is still the run: a button that led to another one has
            // rightly taken the remains with it.
            EXPECT_NE(run.eng().get(h), nullptr);
        }
    }
}

// --- Game-over texts -----------------------------------------------------------------------

struct LanguageCase {
    double idiomas;
    std::string max, tap, menu, animals;
};

TEST(EndOfRunTexts, SayTheirLinesInTheirLanguages) {
    // Language 0 gives a mixture: the best and tap lines come out in Spanish, the button labels in
    // English. Languages 1 and 2 give one language throughout.
    const std::vector<LanguageCase> cases{
        {0, "Puntaje máximo= 55", " Toca la pantalla \npara reiniciar", "Main Menu", "Animals"},
        {1, "Puntaje máximo= 55", " Toca la pantalla \npara reiniciar", "Menú", "Animales"},
        {2, "Max Score= 55", " Tap the screen \nto restart", "Main Menu", "Animals"},
    };
    for (const LanguageCase& k : cases) {
        SCOPED_TRACE(k.idiomas);
        // The stored 40 is lower than the run's 55, so a line made from the old best would show
        // the wrong number.
        RunScene run(1, save_text({{"puntos", "max", enc(40)}}));
        run.st().idiomas = k.idiomas;
        run.st().puntos = 55;  // the best line already counts this run
        die(run);
        ASSERT_GT(step_until_controls(run), 0);
        EXPECT_EQ(run.eng().first<run::DibujarPuntajeMax>()->linea, k.max);
        EXPECT_EQ(run.st().textointer, k.tap);
        const auto& labels = *run.eng().first<run::TextoMuerte>();
        EXPECT_EQ(labels.labels(run.ctx()).menu, k.menu);
        EXPECT_EQ(labels.labels(run.ctx()).animales, k.animals);
    }
}

TEST(EndOfRunTexts, TheBestLineIsFixedWhenItAppears) {
    RunScene run;
    run.st().puntos = 12;
    die(run);
    ASSERT_GT(step_until_controls(run), 0);
    // The line was composed from the 12 of this run. A later change of the best must not reach the
    // text already made.
    run.st().maxpuntos = 500;
    run.step(3);
    EXPECT_EQ(run.eng().first<run::DibujarPuntajeMax>()->linea, "Puntaje máximo= 12");
}

TEST(EndOfRunTexts, TheTapLineBlinksWithTheTapIcon) {
    RunScene run;
    die(run);
    ASSERT_GT(step_until_controls(run), 0);
    const auto& line = *run.eng().first<run::Dibujartextointer>();
    const engine::Entity& icon = *run.eng().first("touch");
    std::set<int> frames_seen;
    bool hidden_once = false;
    for (int i = 0; i < 90; ++i) {
        run.step();
        const int f = icon.frame_index();
        frames_seen.insert(f);
        if (f == 1 || f == 2) {
            EXPECT_TRUE(line.shown(run.ctx())) << "icon frame " << f;
        }
        if (f >= 3) {
            EXPECT_FALSE(line.shown(run.ctx())) << "icon frame " << f;
        }
        // On the icon's frame 0 the line keeps the state it had. Once it has been hidden it stays
        // so until frame 1; before that, frame 0 proves nothing, and no check is made.
        if (f == 0 && hidden_once) {
            EXPECT_FALSE(line.shown(run.ctx())) << "still resting";
        }
        // Updated after the checks, so a frame is judged by what came before it and not by its own
        // state.
        hidden_once = hidden_once || !line.shown(run.ctx());
    }
    // All six icon frames must have come by, or some of the branches above might never have been
    // tried.
    EXPECT_EQ(frames_seen.size(), 6u);
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// --- The game-over notices -----------------------------------------------------------------

struct NoticeCase {
    const char* what;
    double best_before;
    double partidas;
    double puntos;
    bool held_two;  // animal 2 was unlocked before the run
    bool new_best;
    std::vector<int> newly;
};

int gold_in_band(const render::Canvas& c, int top, int bottom) {
    // Counts exact matches over the view's whole width, so glyph edges blended with the background
    // do not count. The band includes its top row but not its bottom one.
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < render::Canvas::kWidth; ++x) n += c.at(x, y) == render::Color::hex(0xFFE070);
    return n;
}

class GameOverNotices : public ::testing::TestWithParam<NoticeCase> {};

// The game-over screen says when the run beat the best score, and names each animal it
// unlocked (never one held before), once the controls are up.
TEST_P(GameOverNotices, TellWhatTheRunAchieved) {
    const NoticeCase& k = GetParam();
    std::vector<std::array<std::string, 3>> rows{{"puntos", "max", enc(k.best_before)}};
    if (k.held_two) rows.push_back({"desbloqueado", "2", "1"});
    RunScene run(1, save_text(rows));
    run.st().partidas = k.partidas;
    run.st().puntos = k.puntos;
    die(run);
    run::ZorroParte2& r = remains(run);
    // Both results are fixed at the death, before anything is shown. They are read from the
    // remains, which hold them until the controls come up.
    EXPECT_EQ(r.nuevo_record, k.new_best);
    EXPECT_EQ(r.desbloqueados, k.newly);
    run.step();
    EXPECT_EQ(gold_in_band(run.canvas, 200, 260), 0) << "nothing is told before the controls";
    ASSERT_GT(step_until_controls(run), 0);
    run.step();
    // The comparison works both ways: a run with news must show some gold in the band, and a run
    // without it must show none at all.
    EXPECT_EQ(gold_in_band(run.canvas, 215, 245) > 0, k.new_best) << "the new-best line";
    EXPECT_EQ(gold_in_band(run.canvas, 525, 555) > 0, !k.newly.empty()) << "the unlock line";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GameOverNotices,
    ::testing::Values(NoticeCase{"beats the best", 5, 0, 10, false, true, {}},
                      NoticeCase{"below the best", 50, 0, 10, false, false, {}},
                      NoticeCase{"equals the best", 10, 0, 10, false, false, {}},
                      NoticeCase{"unlocks one", 50, 10, 0, false, false, {2}},
                      NoticeCase{"unlocks two", 50, 42, 0, false, false, {2, 3}},
                      NoticeCase{"unlocks three and beats the best", 5, 42, 30, false, true, {2, 3, 11}},
                      NoticeCase{"one of the two held before", 50, 42, 0, true, false, {3}}),
    [](const auto& info) {
        std::string s = info.param.what;
        // Test names may hold only letters, digits and underscores, so the spaces are replaced.
        // The cast matters because isalnum() is undefined for a negative char.
        for (char& ch : s) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return s;
    });

TEST(GameOverNotices, SpeakTheChosenLanguage) {
    RunScene run(1, save_text({{"puntos", "max", enc(5)}}));
    run.st().idiomas = 1;
    EXPECT_EQ(state::pick(run.st(), run::texts::kNewBest), "¡Nuevo récord!");
    run.st().idiomas = 2;
    EXPECT_EQ(state::pick(run.st(), run::texts::kNewBest), "New best!");
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// --- Every unlocked animal named in full ---------------------------------------------------

struct ManyCase {
    const char* what;
    double partidas, puntos;
    int nivel;
    std::vector<int> newly;
};

// The lists are in rising order, as they are compared element by element with what the remains
// hold. Ten games, 1000 points and level 20, for example, give 2, then 11 to 17, then 18 and 19:
// ten names to show.
const ManyCase kManyCases[] = {
    {"three by games played", 150, 0, 0, {2, 3, 4}},
    {"four", 150, 20, 0, {2, 3, 4, 11}},
    {"a thousand points", 0, 1000, 0, {11, 12, 13, 14, 15, 16, 17}},
    {"the longest names", 10, 1000, 20, {2, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {"every row at once", 5000, 1000, 50, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
};

struct ManyInLanguage {
    ManyCase k;
    int idiomas;
};

// Pairs each run with languages 1 and 2, which makes ten cases out of the five.
std::vector<ManyInLanguage> many_cases() {
    std::vector<ManyInLanguage> out;
    for (const ManyCase& k : kManyCases)
        for (int idiomas : {1, 2}) out.push_back({k, idiomas});
    return out;
}

// The game-over screen of a run that unlocks the case's animals (or, `held`, of the same run
// with them all held before, so that nothing is told).
std::unique_ptr<RunScene> game_over_of(const ManyInLanguage& c, bool held) {
    // A stored best of 5000 is above every score in the cases, so no new-best line is drawn and
    // the unlock notice is the one thing that can differ.
    std::vector<std::array<std::string, 3>> rows{{"Juego", "Idioma", std::to_string(c.idiomas)},
                                                 {"puntos", "max", enc(5000)}};
    if (held)
        for (int n : c.k.newly) rows.push_back({"desbloqueado", std::to_string(n), "1"});
    auto run = std::make_unique<RunScene>(1, save_text(rows));
    run->st().partidas = c.k.partidas;
    run->st().puntos = c.k.puntos;
    set_level(*run, c.k.nivel);
    die(*run);
    // EXPECT and not ASSERT, because a fatal check needs a function that returns nothing. In the
    // held run the same rows are met but the list must be empty.
    EXPECT_EQ(remains(*run).desbloqueados, held ? std::vector<int>{} : c.k.newly);
    EXPECT_GT(step_until_controls(*run), 0);
    return run;
}

// The part of the view the notice has to itself: left of the power buttons, which stay at the
// right edge, and above the game-over buttons.
engine::Box notice_room(RunScene& run) {
    engine::Box room{0, 0, render::Canvas::kWidth, render::Canvas::kHeight};
    for (const char* b : {"poder_1", "poder_2", "poder_3", "poder_4"}) {
        const engine::Entity* e = run.eng().first(b);
        EXPECT_NE(e, nullptr) << b << " stays on the game-over screen";
        // The leftmost of the four buttons sets the limit. The view's corner is taken off here and
        // for the bottom edge, so that the box can be compared with canvas pixels.
        if (e) room.right = std::min(room.right, e->bbox()->left - run.eng().view_x);
    }
    room.bottom = run.eng().first("goto_menu")->bbox()->top - run.eng().view_y;
    return room;
}

class ManyUnlocks : public ::testing::TestWithParam<ManyInLanguage> {};

// Every animal the run unlocked can be read by its whole name, clear of the power buttons and
// of the game-over buttons, within ten seconds of the controls coming up.
TEST_P(ManyUnlocks, EveryNameShowsWhole) {
    const ManyInLanguage& c = GetParam();
    auto run = game_over_of(c, false);
    const engine::Box room = notice_room(*run);
    std::set<int> seen;
    // Looks at the picture every 30 frames, 20 times at most, and stops early once each name has
    // been seen. A name that shows for less than 30 frames could fall between two looks.
    for (int f = 0; f < 600 && seen.size() < c.k.newly.size(); f += 30) {
        for (int n : c.k.newly)
            if (!seen.count(n) && testing::shows_whole(run->canvas, "fuente_3", animals::animal(n).name, room)) seen.insert(n);
        run->step(30);
    }
    for (int n : c.k.newly) EXPECT_TRUE(seen.count(n)) << animals::animal(n).name << " never showed whole";
}

// Nothing the notice draws reaches under the power buttons (made see-through here, so that
// what would run under them shows), over the game-over buttons or past the view's edges.
TEST_P(ManyUnlocks, TheNoticeKeepsToItsRoom) {
    const ManyInLanguage& c = GetParam();
    auto told = game_over_of(c, false);
    // The same seed and the same run, except that its animals were held before. Stepped side by
    // side, the two pictures can differ only through the notice, so each differing pixel counts as
    // one it drew.
    auto quiet = game_over_of(c, true);
    const engine::Box room = notice_room(*told);
    int changed = 0;
    for (int f = 0; f < 600; f += 30) {
        for (RunScene* r : {told.get(), quiet.get()}) {
            for (const char* b : {"poder_1", "poder_2", "poder_3", "poder_4", "dibujar_lvlycosto"})
                for (engine::Entity* e : r->eng().all(b)) e->visible = false;
            // Drawn again, because the picture left by the last step still has the buttons in it.
            r->game->draw(r->canvas);
        }
        for (int y = 0; y < render::Canvas::kHeight; ++y)
            for (int x = 0; x < render::Canvas::kWidth; ++x) {
                if (told->canvas.at(x, y) == quiet->canvas.at(x, y)) continue;
                ++changed;
                ASSERT_TRUE(room.contains(x, y)) << "the notice drew at " << x << ", " << y << " at frame " << f;
                ASSERT_GE(x, 4) << "off the view's left edge";
            }
        told->step(30);
        quiet->step(30);
    }
    // With no difference at all the checks in the loop would never run, and the test would pass
    // without a notice.
    EXPECT_GT(changed, 0) << "the notice was drawn";
}

INSTANTIATE_TEST_SUITE_P(Runs, ManyUnlocks, ::testing::ValuesIn(many_cases()), [](const auto& info) {
    std::string s = info.param.k.what;
    for (char& ch : s) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    // Each run appears once per language, and test names must be unique within the suite, so the
    // language is added to the name.
    return s + (info.param.idiomas == 1 ? "_es" : "_en");
});

}  // namespace
}  // namespace orb
