// The player's animal through the running game: creation, jumps, fast drops, landings and
// the planet's colour, the view and its shake, the main menu, keys and drawing.
#include <gtest/gtest.h>

#include "animals/catalogue.hpp"
#include "state/levels.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::GameRun;
using testing::RunScene;

// Stands in for a button of another screen, to test that presses on it do not jump.
template <const char* Name>
class ButtonStandIn : public engine::Entity {
public:
    // The kind comes from the template argument, so each instantiation is a kind of its own and
    // one test can hold two different buttons side by side.
    static constexpr std::string_view kKind = Name;
    ButtonStandIn() : Entity(kKind) {}
    void on_create(Ctx&) override {
        set_sprite("a_esquivar_2");
        frame_speed = 0;
    }
};
// These are named arrays because a string literal cannot itself be a template argument. A
// constexpr array at namespace scope has the static storage that a pointer argument needs.
constexpr char kPoder1[] = "poder_1";
constexpr char kSonido[] = "sonido";
constexpr char kSalir[] = "salir";
constexpr char kConf[] = "conf";

TEST(AnimalCreation, LoadsTheSaveAndResetsTheRun) {
    // personaje 5, best 30, pixels 1 2 3 4, omni 7, total 90, at experience 25943 (level 10).
    RunScene run(1,
            "[kova]\npersonaje=\"NQ==\"\ntotalpuntos=\"OTA=\"\n[puntos]\nmax=\"MzA=\"\n"
            "[pixeles]\nazul=\"MQ==\"\namarillo=\"Mg==\"\nrojo=\"Mw==\"\nnegro=\"NA==\"\nomni=\"Nw==\"\n"
            "[exp]\ntot=\"MjU5NDM=\"\ntom=1\n");
    const auto& s = run.st();
    EXPECT_EQ(s.personaje, 5);
    EXPECT_EQ(s.maxpuntos, 30);
    EXPECT_EQ(s.pazul, 1);
    EXPECT_EQ(s.pamarillo, 2);
    EXPECT_EQ(s.projo, 3);
    EXPECT_EQ(s.pnegro, 4);
    EXPECT_EQ(s.pomni, 7);
    EXPECT_EQ(s.totalpuntos, 90);
    EXPECT_EQ(s.lvlexp, 1);
    EXPECT_EQ(s.poder, 0);
    EXPECT_EQ(s.pb, "0");
    EXPECT_EQ(s.nivel, 10);
    // Level 10 is the first row of the PowerLevels table where the two figures part: 1 for
    // poderact1 and 2 for the others. At level 9 both would still be 1.
    EXPECT_EQ(s.poderact1, 1);
    EXPECT_EQ(s.poderact2, 2);
    EXPECT_EQ(s.poderact4, 2);
    EXPECT_EQ(run.calls("unlock", "logro_animal_1"), 1);
    EXPECT_EQ(run.animal()->sprite, animals::art(5, animals::Role::Walk));
}

// One row of the level table: p1 is expected in poderact1, while p2 is shared by poderact2,
// poderact3 and poderact4.
struct PowerLevelCase {
    int level;
    int p1, p2;
};

class PowerLevels : public ::testing::TestWithParam<PowerLevelCase> {};

TEST_P(PowerLevels, ComeFromThePlayerLevelWhateverWasBought) {
    const PowerLevelCase& c = GetParam();
    // The experience is taken from the level's own table entry, so that expe and nivel agree
    // whichever of the two the run's start reads.
    const double expe = state::level_table()[static_cast<std::size_t>(c.level)];
    // The game opens outside the run, so the level can be put in place before r_inicio creates the
    // animal. The save also holds an entry for power 2, which must leave no trace: every row
    // expects the level's figures.
    GameRun run("start", 1, "[poderes_act]\n2=\"NQ==\"\n");
    run.st().expe = expe;
    run.st().nivel = c.level;
    run.eng().goto_scene("r_inicio");
    run.step();
    EXPECT_EQ(run.st().poderact1, c.p1);
    EXPECT_EQ(run.st().poderact2, c.p2);
    EXPECT_EQ(run.st().poderact3, c.p2);
    EXPECT_EQ(run.st().poderact4, c.p2);
}

// The pairs 9 and 10, 19 and 20, 39 and 40 stand on either side of a step. At 30 only p2 rises,
// from 3 to 4, and 50 shows that nothing more is gained after 40.
INSTANTIATE_TEST_SUITE_P(TableA, PowerLevels,
                         ::testing::Values(PowerLevelCase{0, 1, 1}, PowerLevelCase{9, 1, 1},
                                           PowerLevelCase{10, 1, 2}, PowerLevelCase{19, 1, 2},
                                           PowerLevelCase{20, 2, 3}, PowerLevelCase{30, 2, 4},
                                           PowerLevelCase{39, 2, 4}, PowerLevelCase{40, 3, 5},
                                           PowerLevelCase{50, 3, 5}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST(AnimalCreation, ABrokenSelectionPlaysTheFox) {
    RunScene run(1, "[kova]\npersonaje=\"OTk5\"\n");  // 999
    EXPECT_EQ(run.st().personaje, 1);
}

TEST(AnimalCreation, TheSlowAnimalsWalkAtAQuarter) {
    RunScene snail(1, "[kova]\npersonaje=\"OA==\"\n");  // 8
    EXPECT_EQ(snail.animal()->frame_speed, 0.25);
    RunScene fox;
    EXPECT_EQ(fox.animal()->frame_speed, 0.5);
}

TEST(Landing, TheFirstLandingOfARunChangesThePlanetsColour) {
    GameRun run("r_inicio", 4);
    run.eng().destroy_all("destruir");
    auto* a = run.eng().first<run::Personaje>();
    const int before = run.eng().first<run::World>()->colour();
    // Frames are counted from 1, so -1 can only mean that no landing was seen. The loop ends at
    // the first frame with doblesalto back at 0, or gives up after 60.
    int landed_at = -1;
    for (int f = 1; f <= 60 && landed_at < 0; ++f) {
        run.step();
        if (a->doblesalto == 0) landed_at = f;
    }
    ASSERT_GT(landed_at, 0);
    const auto box = a->bbox();
    EXPECT_DOUBLE_EQ(box->bottom, 338) << "the feet rest on the ground's surface";
    // In the landing frame itself the old colour still holds. The change shows only after the two
    // steps below, so this check has to come before them.
    EXPECT_EQ(run.eng().first<run::World>()->colour(), before);
    run.step(2);
    EXPECT_NE(run.eng().first<run::World>()->colour(), before);
    EXPECT_FALSE(a->mover) << "a landing without a fast drop does not shake";
}

TEST(Jump, ATapJumpsAndEveryLandingFromTheAirChangesTheColour) {
    RunScene run(2);
    auto* a = run.animal();
    // One jump would prove little if the new colour were drawn at random. With four colours, a
    // draw that could repeat the old one would still pass twenty landings in a row only about 0.3
    // percent of the time (0.75 to the 20th).
    for (int jump = 0; jump < 20; ++jump) {
        const int before = run.colour();
        run.press(240, 500);
        run.step();
        EXPECT_EQ(a->vspeed, -11) << "speed -12, then one frame of gravity";
        EXPECT_EQ(a->doblesalto, 1);
        EXPECT_EQ(a->sprite, animals::art(1, animals::Role::Rising));
        run.release(240, 500);
        // The next round must start from the ground: a press in the air would count as the second
        // jump, and doblesalto would read 2 instead of 1.
        run.step_until_standing();
        EXPECT_NE(run.colour(), before);
    }
}

TEST(Jump, ThreeQuickTapsMakeTwoJumpsAndTheThirdCanStillDrop) {
    RunScene run;
    auto* a = run.animal();
    run.tap(240, 500);
    run.tap(240, 500);
    EXPECT_EQ(a->doblesalto, 2);
    // Kept to tell a third jump from plain flight: a jump would replace the speed, while gravity
    // alone adds 1 to it in the next frame.
    const double speed = a->vspeed;
    run.press(240, 500);
    run.step();
    EXPECT_EQ(a->doblesalto, 2);
    EXPECT_EQ(a->vspeed, speed + 1) << "no third jump";
    run.release(240, 560);  // but a swipe down still drops
    run.step();
    EXPECT_TRUE(a->caidar);
    EXPECT_EQ(a->gravity, 5);
}

TEST(FastDrop, AFingerLowerWithinTheFirstFrameDropsAtOnceAndShakesOnLanding) {
    RunScene run;
    auto* a = run.animal();
    run.tap(240, 400);  // up in the air
    run.step(4);
    run.press(240, 400);
    run.move(240, 430);  // lower within the press's own frame
    run.step();
    EXPECT_EQ(a->doblesalto, 2);
    run.step();  // timer 1
    // tpy tells the two ways into a drop apart: 1 when the timer caught the lower finger one frame
    // in, 0 when the release did, as in the next test.
    EXPECT_EQ(a->tpy, 1);
    EXPECT_TRUE(a->caidar);
    EXPECT_EQ(a->gravity, 5);
    run.release(240, 430);
    run.step();
    EXPECT_EQ(a->gravity, 5) << "the release does not start a second drop";

    for (int i = 0; i < 60 && !a->mover; ++i) run.step();
    ASSERT_TRUE(a->mover) << "the landing shook the view";
    // The view may pass through 0 in a single frame of the shake, so the offsets of five frames
    // are gathered and one that is not 0 is enough. Each of them must stay within 12 units.
    bool shook = false;
    for (int i = 0; i < 5; ++i) {
        run.step();
        shook |= run.eng().view_y != 0;
        EXPECT_LE(std::abs(run.eng().view_y), 12);
    }
    EXPECT_TRUE(shook);
    run.step(2);
    EXPECT_FALSE(a->mover);
    EXPECT_FALSE(a->caidar);
    EXPECT_EQ(run.eng().view_y, 0);
}

TEST(FastDrop, ASwipeThatMovesLaterIsCaughtAtTheRelease) {
    RunScene run;
    auto* a = run.animal();
    run.press(240, 400);
    // The finger stays still past the frame in which the timer looks, so nothing drops yet. Only
    // the release, 50 units below the press, can start the fall.
    run.step(3);
    EXPECT_FALSE(a->caidar);
    run.move(240, 450);
    run.release(240, 450);
    run.step();
    EXPECT_TRUE(a->caidar);
    EXPECT_EQ(a->gravity, 5);
    EXPECT_EQ(a->tpy, 0);
}

TEST(FastDrop, ATapThatEndsHigherIsAPlainJump) {
    RunScene run;
    auto* a = run.animal();
    run.press(240, 400);
    run.step();
    run.release(240, 380);
    run.step();
    EXPECT_FALSE(a->caidar);
    EXPECT_EQ(a->gravity, 1);
}

// A finger that drifts a little while it lifts, or within the press's own frame, is a tap:
// only a finger lower by more than the tap slop (10 view units) is a swipe down. `at_press`
// moves the finger within the press's frame (seen by timer 1), `lifted` is the release's
// height below the press, `held` the frames between the press and the release.
struct DriftCase {
    const char* name;
    double at_press;
    double lifted;
    // Counts the step that takes the press as well, so 1 means the release comes in the very next
    // frame.
    int held;
    bool drops;
    bool at_once;  // the drop starts one frame in (timer 1), not at the release
};

// The limit is strict: a finger exactly 10 units lower is still a tap, and one 11 units lower
// drops. Both sides are tried, with the movement in the first frame and at the release.
TEST(FastDrop, OnlyAFingerLowerThanTheTapSlopDrops) {
    const DriftCase cases[] = {
        {"lifted 1 unit lower in the next frame", 0, 1, 1, false, false},
        {"lifted 2 units lower after a hold", 0, 2, 12, false, false},
        {"drifted 1.5 units within its first frame", 1.5, 1.5, 1, false, false},
        {"drifted 2 units within its first frame, lifted 3 lower", 2, 3, 6, false, false},
        {"lifted exactly at the slop", 10, 10, 4, false, false},
        {"a short swipe of 11 units, caught at the release", 0, 11, 3, true, false},
        {"a short swipe of 11 units within the first frame", 11, 11, 2, true, true},
        {"a swipe of 40 units", 40, 40, 3, true, true},
    };
    for (const DriftCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets its own run, so no speed, drop or shake is carried over from the one
        // before.
        RunScene run;
        auto* a = run.animal();
        run.tap(240, 500);  // up in the air: the gesture is the second jump's tap
        run.step(4);
        run.press(240, 500);
        // Cases without early drift send no move at all, so the press's frame holds the press
        // alone.
        if (k.at_press != 0) run.move(240, 500 + k.at_press);
        run.step();
        ASSERT_EQ(a->doblesalto, 2) << "the press jumped";
        run.step(k.held - 1);
        EXPECT_EQ(a->caidar, k.drops && k.at_once) << "one frame in";
        EXPECT_EQ(a->tpy, k.drops && k.at_once ? 1 : 0);
        run.release(240, 500 + k.lifted);
        run.step();
        EXPECT_EQ(a->caidar, k.drops);
        EXPECT_EQ(a->gravity, k.drops ? 5 : 1);
        // The flight is played out: only a fast drop's landing shakes the view.
        run.step_until_standing();
        EXPECT_EQ(a->doblesalto, 0);
        // Read right after the landing, while the shake still runs: mover goes back to false a few
        // frames later, as the fast drop test shows.
        EXPECT_EQ(a->mover, k.drops);
    }
}

TEST(Jump, PressesOnButtonsDoNotJump) {
    RunScene run;
    run.eng().create<ButtonStandIn<kPoder1>>(100, 700);
    run.eng().create<ButtonStandIn<kSonido>>(380, 700);
    auto* a = run.animal();
    run.tap(100, 700);
    // Off the button's centre by 10 and 5 units: the button's area counts, not only its middle
    // point.
    run.tap(390, 705);
    EXPECT_EQ(a->doblesalto, 0);
    // The same tap on an empty spot does jump, which shows that the two before it were held back
    // by the buttons.
    run.tap(240, 600);
    EXPECT_EQ(a->doblesalto, 1);
}

TEST(MainMenu, ATapTakesTheMenuAwayAndTheFallCountsOneGame) {
    GameRun run("Men_", 1, "[kova]\ntp=\"OQ==\"\n");  // 9 games
    run.step(30);
    ASSERT_EQ(run.scene(), "Men_");
    auto* a = run.eng().first<run::Personaje>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->doblesalto, 0) << "the animal walks on the menu's ground";
    EXPECT_EQ(run.eng().count("bloque_movible"), 8);
    run.tap(240, 200);
    EXPECT_EQ(run.eng().count("bloque_movible"), 0);
    EXPECT_FALSE(a->mover);
    ASSERT_TRUE(run.step_until_scene("r_inicio", 200));
    EXPECT_EQ(run.saved_encoded("kova", "tp"), 10);
    EXPECT_EQ(run.st().partidas, 10);
    int submits = 0;
    // Operation, key and value must all match, so a submission with the old count of 9 would not
    // be taken for the right one.
    for (const auto& c : run.calls()) submits += c.op == "submit" && c.key == "record_partidas" && c.value == 10;
    EXPECT_EQ(submits, 1);
}

TEST(MainMenu, PressesOnMenuButtonsKeepTheMenu) {
    GameRun run("Men_");
    run.step(30);
    run.eng().create<ButtonStandIn<kConf>>(240, 300);
    run.eng().create<ButtonStandIn<kSalir>>(100, 300);
    auto* a = run.eng().first<run::Personaje>();
    run.tap(240, 300);
    EXPECT_EQ(a->doblesalto, 0) << "the options button neither jumps";
    EXPECT_EQ(run.eng().count("bloque_movible"), 8) << "nor takes the menu away";
    // The two buttons differ: conf blocks both the jump and the menu's leaving, salir blocks only
    // the leaving. The order matters, since the jump here would hide whether conf had let one
    // through.
    run.tap(100, 300);
    EXPECT_EQ(a->doblesalto, 1) << "the exit button lets the animal jump";
    EXPECT_EQ(run.eng().count("bloque_movible"), 8);
}

// Each key gets a game of its own, because the first one already leaves the scene that the next
// would need.
TEST(Keys, LeftAndEnterLeadToTheLanScenesAndBackEndsTheGameInTheMenu) {
    {
        RunScene run;
        run.key(engine::Key::Left);
        run.step();
        EXPECT_EQ(run.scene(), "Servidor");
    }
    {
        RunScene run;
        run.key(engine::Key::Enter);
        run.step();
        EXPECT_EQ(run.scene(), "Cliente");
    }
    {
        GameRun run("Men_");
        run.step(5);
        run.key(engine::Key::Back);
        run.step();
        EXPECT_TRUE(run.game->quit_requested());
    }
}

TEST(Drawing, TheOutlineTakesThePlanetsColour) {
    RunScene run;
    auto* a = run.animal();
    // The box is measured once and used for all the frames below, which holds because the animal
    // stays on the ground throughout.
    const auto box = *a->bbox();
    // The order is that of the planet's colour index, 0 to 3, since the loop below uses the same
    // number for both.
    static const render::Color kOutline[4] = {render::Color::hex(0x4C4CF6), render::Color::hex(0xEBED84),
                                              render::Color::hex(0xED4652), render::Color::hex(0x525252)};
    // Count above the planet's rim only, where nothing else has these colours.
    auto count = [&](render::Color c) {
        int n = 0;
        // The area reaches 3 pixels beyond the box at the top and sides to take in the outline,
        // and stops at 330, short of the ground's surface at 338.
        for (int y = static_cast<int>(box.top) - 3; y < 330; ++y)
            for (int x = static_cast<int>(box.left) - 3; x < box.right + 3; ++x) n += run.canvas.at(x, y) == c;
        return n;
    };
    for (int colour = 0; colour < 4; ++colour) {
        run.planet()->set_colour(colour);
        run.step();
        EXPECT_GT(count(kOutline[colour]), 40) << "colour " << colour;
    }
    // While blinking at half alpha only the animal itself is drawn.
    a->alpha = 0.5;
    // Draws without a step, so no game logic runs between setting the alpha and the picture. The
    // planet still has colour 3 from the loop's last round, whose outline was just counted at over
    // 40 pixels, so 0 means that it is gone.
    run.eng().draw(run.canvas);
    EXPECT_EQ(count(kOutline[3]), 0);
}

}  // namespace
}  // namespace orb
