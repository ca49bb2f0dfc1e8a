// The tutorial's demonstration, through the real game: the frame schedule of its loop, the
// hints it shows, the planet's colour at every landing, a block that misses, the ways out,
// and that it leaves the save file as it found it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "menus/menu_fixture.hpp"
#include "platform/render/canvas.hpp"
#include "run/world.hpp"
#include "tutorial/a_esquivar_tuto.hpp"
#include "tutorial/personaje_tutorial.hpp"
#include "tutorial/texts.hpp"
#include "tutorial/touch_tuto.hpp"

namespace orb {
namespace {

using testing::GameRun;
using testing::save_with_language;
using tutorial::AEsquivarTuto;
using tutorial::PersonajeTutorial;

// A save that has seen the tutorial: the demonstration starts with the scene.
std::string seen_save(int idiomas = 2) { return save_with_language(idiomas, "Tutorial=\"1\"\n"); }

// What happened in which frame (frames counted from the scene's start).
struct Log {
    // Frames are in ascending order, so index 0 is the first event and, with three blocks to a
    // loop, index 3 opens the second loop's wave.
    std::vector<int> first_jumps, second_jumps, double_landings, blocks, omniblocks, block_catches,
        omni_catches;
    std::map<int, int> hint;  // frame -> texto_step after it
};

// Takes the fox's counters before a step and compares them after it, so an event is logged under
// the frame that caused it, counted from 1. ASSERT cannot be used in a function that returns a
// value, hence the EXPECT and the early return of an empty log.
Log play(GameRun& run, int frames) {
    Log log;
    std::set<std::uint64_t> seen;
    auto* a = run.eng().first<PersonajeTutorial>();
    EXPECT_NE(a, nullptr);
    if (!a) return log;
    for (int f = 1; f <= frames; ++f) {
        const int d = a->doblesalto, points = a->pointss, omni = a->omni;
        run.step();
        if (d == 0 && a->doblesalto == 1) log.first_jumps.push_back(f);
        if (d == 1 && a->doblesalto == 2) log.second_jumps.push_back(f);
        if (d == 2 && a->doblesalto == 0) log.double_landings.push_back(f);
        if (a->pointss > points) log.block_catches.push_back(f);
        if (a->omni > omni) log.omni_catches.push_back(f);
        // A block lives for several frames, so the handle's id decides whether it is new; it is
        // logged in the frame it first appears.
        for (AEsquivarTuto* b : run.eng().all<AEsquivarTuto>())
            if (seen.insert(b->handle().id).second) (b->omniblock ? log.omniblocks : log.blocks).push_back(f);
        log.hint[f] = a->texto_step;
    }
    return log;
}

std::vector<int> from(int start, std::initializer_list<int> offsets) {
    std::vector<int> out;
    for (int o : offsets) out.push_back(start + o);
    return out;
}

// The hint over a range of frames [a, b) is always `step`.
void expect_hint(const Log& log, int a, int b, int step, const char* what) {
    // ASSERT in this void helper ends the helper, not the calling test. The range must lie within
    // the frames played, since at() throws for one that was not logged.
    for (int f = a; f < b; ++f) ASSERT_EQ(log.hint.at(f), step) << what << " at frame " << f;
}

TEST(Demonstration, OneLoopKeepsItsScheduleAndItsHints) {
    GameRun run("r_tutorial", 3, seen_save());
    const Log log = play(run, 1400);

    // Jumps at 120 and 135, two double-jump landings, the second 50 + 15 frames of jumping
    // after the first.
    ASSERT_GE(log.first_jumps.size(), 3u);
    ASSERT_GE(log.second_jumps.size(), 3u);
    ASSERT_GE(log.double_landings.size(), 4u);
    EXPECT_EQ(log.first_jumps[0], 120);
    EXPECT_EQ(log.second_jumps[0], 135);
    // The landing frames are measured and the rest of the schedule is checked relative to them,
    // because the flight time is not fixed by this test.
    const int land1 = log.double_landings[0], land2 = log.double_landings[1];
    EXPECT_EQ(log.first_jumps[1], land1 + 50);
    EXPECT_EQ(log.second_jumps[1], land1 + 65);

    // The waves after the second landing, and the next jumps 100 frames after the third
    // omniblock.
    const std::vector<int> blocks(log.blocks.begin(), log.blocks.begin() + 3);
    const std::vector<int> omnis(log.omniblocks.begin(), log.omniblocks.begin() + 3);
    // Three blocks come 30 frames apart and the omniblocks start 60 frames after the last of them.
    // With land2 at 400 the blocks would be due at 405, 435 and 465, the omniblocks at 525, 555
    // and 585.
    EXPECT_EQ(blocks, from(land2, {5, 35, 65}));
    EXPECT_EQ(omnis, from(land2, {125, 155, 185}));
    EXPECT_EQ(log.first_jumps[2], land2 + 185 + 100);

    // Every block sent meets the standing fox.
    ASSERT_GE(log.block_catches.size(), 3u);
    ASSERT_GE(log.omni_catches.size(), 3u);
    // Catches are logged once per frame, so equality with the counter also shows that no frame
    // caught two blocks.
    EXPECT_EQ(run.eng().first<PersonajeTutorial>()->pointss, static_cast<int>(log.block_catches.size()));

    // The hints: none before the hand fades in at 85, hint 1 until the second landing, hint 2
    // through the blocks, hint 3 ten frames after the third block, hint 1 again 35 frames
    // after the third omniblock.
    expect_hint(log, 1, 85, 0, "before the hand");
    // The end of a range is left out: in the frame of the second landing the hint is already 2.
    expect_hint(log, 85, land2, 1, "while jumping");
    const int third_block = log.block_catches[2], third_omni = log.omni_catches[2];
    expect_hint(log, land2, third_block + 10, 2, "the blocks");
    expect_hint(log, third_block + 10, third_omni + 35, 3, "the omniblocks");
    EXPECT_EQ(log.hint.at(third_omni + 35), 1);
    expect_hint(log, third_omni + 35, log.double_landings[3], 1, "jumping again");
}

// The counters are not reset between loops, so the hints must change at the sixth catch as they
// did at the third. Index 3 is the first block of the second wave, which is timed from the fourth
// double-jump landing.
TEST(Demonstration, TheSecondLoopCountsOnFromThreeAndThree) {
    GameRun run("r_tutorial", 9, seen_save());
    const Log log = play(run, 1400);
    ASSERT_GE(log.block_catches.size(), 6u);
    ASSERT_GE(log.omni_catches.size(), 6u);
    const int land4 = log.double_landings[3];
    EXPECT_EQ(log.blocks[3], land4 + 5);
    EXPECT_EQ(log.omniblocks[3], land4 + 125);
    // Blocks 4 and 5 keep hint 2; the sixth brings hint 3 after 10 frames; the sixth
    // omniblock hint 1 after 35.
    expect_hint(log, land4, log.block_catches[5] + 10, 2, "second wave of blocks");
    expect_hint(log, log.block_catches[5] + 10, log.omni_catches[5] + 35, 3, "second wave of omniblocks");
    EXPECT_EQ(log.hint.at(log.omni_catches[5] + 35), 1);
    const auto* a = run.eng().first<PersonajeTutorial>();
    // The four colour counters together must account for all the blocks caught.
    EXPECT_EQ(a->pazul + a->pamarillo + a->projo + a->pnegro, a->pointss);
}

TEST(Demonstration, EveryLandingGivesThePlanetAnotherColour) {
    // Several seeds, because one lucky run could hide a repeated colour.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        GameRun run("r_tutorial", seed, seen_save());
        auto* a = run.eng().first<PersonajeTutorial>();
        auto* w = run.eng().first<run::World>();
        ASSERT_TRUE(a && w);
        EXPECT_LE(w->colour(), 2) << "the planet never starts black";
        int landings = 0;
        for (int f = 0; f < 900; ++f) {
            const int before = w->colour();
            const int ground = a->ground;
            run.step();
            if (ground == 0 && a->ground == 1) {
                ++landings;
                EXPECT_NE(w->colour(), before) << "seed " << seed << " frame " << f;
                EXPECT_EQ(a->anterior, before);
            } else {
                EXPECT_EQ(w->colour(), before) << "only a landing recolours, seed " << seed << " frame " << f;
            }
        }
        // The first contact, then two double-jump landings per loop.
        EXPECT_GE(landings, 5) << "seed " << seed;
    }
}

TEST(Demonstration, ARegularBlockHasThePlanetsColourWhenSent) {
    GameRun run("r_tutorial", 5, seen_save());
    auto* w = run.eng().first<run::World>();
    std::set<std::uint64_t> seen;
    int checked = 0;
    for (int f = 0; f < 900; ++f) {
        run.step();
        for (AEsquivarTuto* b : run.eng().all<AEsquivarTuto>())
            if (seen.insert(b->handle().id).second && !b->omniblock) {
                // Compared in the frame the block first appears, because a later landing may
                // recolour the planet.
                EXPECT_EQ(b->frame_index(), w->colour());
                ++checked;
            }
    }
    // Without this the test would pass even if no block had been sent.
    EXPECT_GE(checked, 3);
}

TEST(Demonstration, ABlockThatMissesTheFoxBouncesAwayAndIsRemoved) {
    GameRun run("r_tutorial", 4, seen_save());
    auto* a = run.eng().first<PersonajeTutorial>();
    a->tutorial_step = 2;
    a->x = 60;  // out of the block's way
    a->y = 700;
    a->gravity = 0;
    auto* b = static_cast<AEsquivarTuto*>(run.eng().create("a_esquivar_tuto", 210, 290));
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->omniblock);
    // The block is removed during the loop, so it is looked up by handle: get() then gives null,
    // while the pointer b would be left dangling.
    const engine::Handle h = b->handle();
    bool bounced = false;
    int f = 0;
    for (; f < 400 && run.eng().get(h); ++f) {
        run.step();
        if (const auto* now = run.eng().get_as<AEsquivarTuto>(h); now && !now->on_path()) {
            bounced = true;
            EXPECT_EQ(now->hspeed, 10);
            EXPECT_EQ(now->vspeed, 10);
        }
    }
    EXPECT_TRUE(bounced);
    EXPECT_EQ(run.eng().get(h), nullptr) << "still there after " << f << " frames";
    EXPECT_EQ(a->pointss, 0);
}

// --- Ways out, and the save file --------------------------------------------------------

TEST(Demonstration, TheTickLeavesForTheMenuMidLoop) {
    testing::MenuRun run("r_tutorial", 2, seen_save());
    run.step(300);
    run.tap_on("chulo");
    EXPECT_EQ(run.scene(), "Men_");
}

TEST(Demonstration, TheBackKeyGoesBackToTheOptionsWhenItCameFromThere) {
    testing::MenuRun run("config", 2, seen_save(1));
    run.tap_on("tutostart");
    ASSERT_EQ(run.scene(), "r_tutorial");
    run.step(200);
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "config");
}

TEST(Demonstration, OnTheFirstStartTheBackKeyGoesToTheMenu) {
    testing::MenuRun run("idioma", 2);
    run.tap_on("bandera2");
    ASSERT_EQ(run.scene(), "r_tutorial");
    run.step(200);
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "Men_");
}

TEST(Demonstration, NothingIsSaved) {
    for (const std::string& save : {seen_save(1), save_with_language(2)}) {
        GameRun run("r_tutorial", 6, save);
        run.st().expe = 1234;
        // Read straight from the storage, since saved() would commit first and could itself change
        // the text.
        const auto before = run.storage.text();
        const double expe = run.st().expe, pomni = run.st().pomni, pazul = run.st().pazul;
        // The second save is made without the Tutorial flag, so pages may come before the
        // demonstration; the fox has to exist after these taps.
        for (int i = 0; i < 5; ++i) run.tap(20, 780);  // through the pages, if any
        ASSERT_TRUE(run.eng().exists("personaje_tutorial"));
        run.step(1400);
        // At three omniblocks a loop, two loops have run by now, so a count that leaked from the
        // fox into the game state's own pomni and pazul would show.
        EXPECT_GE(run.eng().first<PersonajeTutorial>()->omni, 6);
        EXPECT_EQ(run.storage.text(), before);
        EXPECT_EQ(run.st().expe, expe);
        EXPECT_EQ(run.st().pomni, pomni);
        EXPECT_EQ(run.st().pazul, pazul);
        run.key(engine::Key::Back);
        run.step(2);
        EXPECT_EQ(run.scene(), "Men_");
    }
}

TEST(Demonstration, TheHandFadesInAndOut) {
    GameRun run("r_tutorial", 3, seen_save());
    auto* hand = run.eng().first<tutorial::TouchTuto>();
    auto* a = run.eng().first<PersonajeTutorial>();
    ASSERT_TRUE(hand && a);
    EXPECT_EQ(hand->alpha, 0);
    EXPECT_EQ(hand->angle, 270);
    EXPECT_EQ(hand->xscale, 2);
    run.step(84);
    EXPECT_EQ(hand->alpha, 0);
    // This ends at frame 134, after the first jump at 120, so the fox is in motion and it matters
    // that the hand uses its previous position.
    run.step(50);
    EXPECT_EQ(hand->alpha, 1);
    // It follows where the fox stood when the frame began.
    EXPECT_EQ(hand->x, a->xprevious + 20);
    // Because the height is doubled, the hand moves twice as far as the fox: when yprevious goes
    // from 290 to 280, the hand goes from 480 to 460.
    EXPECT_EQ(hand->y, 2 * a->yprevious - 100);
    while (a->tutorial_step == 1) run.step();
    run.step(60);
    EXPECT_EQ(hand->alpha, 0);
    // Back 45 frames before the jumps start again.
    while (a->tutorial_step != 1) run.step();
    const int left = a->timer[PersonajeTutorial::kJumpTimer];
    ASSERT_EQ(left, 100);
    // These 54 frames leave the timer at 46 and the hand unseen; the next brings it to 45, where
    // the fade starts.
    run.step(100 - 45 - 1);
    EXPECT_EQ(hand->alpha, 0);
    run.step();
    EXPECT_GT(hand->alpha, 0);
}

TEST(Demonstration, TheHintBoxShowsFromTheHandsFirstFadeIn) {
    for (int idiomas : {1, 2}) {
        SCOPED_TRACE("language " + std::to_string(idiomas));
        testing::MenuRun run("r_tutorial", 1, seen_save(idiomas));  // one frame stepped
        const auto& hint1 = tutorial::texts::kHints[0];
        const std::string_view text = idiomas == 1 ? hint1.spanish : hint1.english;
        // One frame was stepped at construction, so these 83 end at frame 84, the last without the
        // hint.
        run.step(83);
        EXPECT_FALSE(run.shows("fuente_4", 440, 550, text, render::Align::Right)) << "frame 84";
        EXPECT_FALSE(run.eng().first<PersonajeTutorial>()->hint_box(run.ctx()).has_value());
        run.step();
        EXPECT_TRUE(run.shows("fuente_4", 440, 550, text, render::Align::Right)) << "frame 85";
        const auto box = run.eng().first<PersonajeTutorial>()->hint_box(run.ctx());
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->right, 450);
        EXPECT_EQ(box->top, 545);
        // The text is right-aligned at 440, so it begins at 440 minus its width; the box reaches 5
        // units further left, 5 above the text and 10 to its right.
        EXPECT_EQ(box->left, 435 - render::Canvas::measure_text("fuente_4", text).width);
    }
}

// The fox starts in the air, so its first touch of the planet is a landing without a jump. It must
// not count towards the two double-jump landings that bring on the blocks.
TEST(Demonstration, TheFirstContactRecoloursWithoutAdvancingTheJumps) {
    GameRun run("r_tutorial", 8, seen_save());
    auto* a = run.eng().first<PersonajeTutorial>();
    auto* w = run.eng().first<run::World>();
    const int start = w->colour();
    while (a->ground == 0) run.step();
    EXPECT_NE(w->colour(), start);
    EXPECT_EQ(a->aux, 0);
    EXPECT_EQ(a->tutorial_step, 1);
    EXPECT_EQ(a->doblesalto, 0);
    EXPECT_FALSE(a->mover) << "only a double jump's landing shakes";
}

TEST(Demonstration, TheSoundButtonOnlyShowsTheSetting) {
    testing::MenuRun run("r_tutorial", 1, seen_save(1) + "[conf]\nsonido=\"1\"\n");
    const auto before = run.storage.text();
    // With sonido at 1 the button shows frame 0; a tap that switched the setting would show in the
    // frame or in the file.
    ASSERT_EQ(run.the("sonido").frame_index(), 0);
    run.tap_on("sonido");
    EXPECT_EQ(run.the("sonido").frame_index(), 0);
    EXPECT_EQ(run.storage.text(), before);
}

}  // namespace
}  // namespace orb
