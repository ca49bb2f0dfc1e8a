// Start-up through the real game: the splash, the save reads and writes it makes, the
// experience migration, the level table and computation, the progress bar, the routing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "state/levels.hpp"
#include "support/game_fixture.hpp"

namespace orb {
namespace {

using testing::GameRun;

// The gaps between thresholds start at 1000 and grow by six fifths, with the fraction dropped
// before the next gap is taken: 1728 gives 2073.6, kept as 2073, so level 5 is 5368 + 2073 = 7441.
// The last entry, 99999999999, stands outside this rule.
TEST(LevelTable, FollowsTheSixFifthsRule) {
    // The thresholds as published to players; the table is built by rule, so a wrong
    // rounding shows up here.
    const double want[52] = {0,        1000,     2200,     3640,     5368,     7441,     9928,
                             12912,    16492,    20788,    25943,    32129,    39552,    48459,
                             59147,    71972,    87362,    105830,   127991,   154584,   186495,
                             224788,   270739,   325880,   392049,   471451,   566733,   681071,
                             818276,   982922,   1180497,  1417587,  1702095,  2043504,  2453194,
                             2944822,  3534775,  4242718,  5092249,  6111686,  7335010,  8802998,
                             10564583, 12678485, 15215167, 18259185, 21912006, 26295391, 31555453,
                             37867527, 45442015, 99999999999};
    const auto t = state::level_table();
    for (int k = 0; k < 52; ++k) EXPECT_EQ(t[static_cast<std::size_t>(k)], want[k]) << "level " << k;
}

struct LevelCase {
    double expe;
    int level;
};

class LevelFor : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelFor, GivesTheGreatestLevelReached) {
    EXPECT_EQ(state::level_for(state::level_table(), GetParam().expe), GetParam().level);
}

// Values on both sides of a threshold pin the comparison: 999 is still level 0 and 1000 already
// level 1. Experience of 1e12 exceeds even the table's last entry and must still give 50, so index
// 51 is not a level that can be reached. Below zero the answer is 0.
INSTANTIATE_TEST_SUITE_P(Thresholds, LevelFor,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{999, 0}, LevelCase{1000, 1},
                                           LevelCase{2199, 1}, LevelCase{2200, 2},
                                           LevelCase{45442014, 49}, LevelCase{45442015, 50},
                                           LevelCase{1e12, 50}, LevelCase{-50, 0}),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so the sign becomes a word: -50 turns into minus_50. Two cases with
                             // the same whole part would get the same name, which gtest rejects.
                             const double e = info.param.expe;
                             return (e < 0 ? "minus_" : "expe_") + std::to_string(static_cast<long long>(e < 0 ? -e : e));
                         });

struct BarCase {
    int level;
    double expe;
    int frame;
};

class ProgressFrame : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressFrame, ShowsHowFarThroughTheLevel) {
    const BarCase& c = GetParam();
    EXPECT_EQ(state::progress_frame(state::level_table(), c.level, c.expe), c.frame);
}

// The frame is the number of tenths of the level already covered, rounded down and held within 0
// to 9: at level 0, 950 of 1000 gives 9. At level 50 the distance to the table's last entry is so
// large that the same sum would give 0, yet the bar has to show 9.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressFrame,
                         ::testing::Values(BarCase{0, 0, 0}, BarCase{0, 500, 5}, BarCase{0, 950, 9},
                                           BarCase{0, 999, 9}, BarCase{1, 1000, 0},
                                           // the start of level 3 dips just below zero
                                           BarCase{3, 3640, 0}, BarCase{49, 45442014, 9},
                                           BarCase{50, 50000000, 9},
                                           // a broken save's experience far out of range either
                                           // way (the sanitizer build catches a bad conversion)
                                           BarCase{0, -2.2e11, 0}, BarCase{3, -1e300, 0},
                                           BarCase{0, 1e300, 9}, BarCase{2, std::nan(""), 0}),
                         [](const auto& info) {
                             return "case" + std::to_string(info.index) + "_level" + std::to_string(info.param.level);
                         });

TEST(StartUp, AFreshSaveGoesToTheLanguageSceneAndRecordsTheFirstStart) {
    GameRun run;
    EXPECT_EQ(run.scene(), "start");
    run.step(179);
    EXPECT_EQ(run.scene(), "start");
    run.step(1);
    EXPECT_EQ(run.scene(), "idioma");

    // The flag exp/tom is written even though there was no old score to convert, which keeps a
    // later start from migrating this save.
    EXPECT_EQ(run.saved("desbloqueado", "1"), "1");
    EXPECT_EQ(run.saved("exp", "tom"), "1");
    EXPECT_EQ(run.st().expe, 0);
    EXPECT_EQ(run.st().nivel, 0);
    EXPECT_FALSE(run.st().sonido);
    EXPECT_EQ(run.st().idiomas, 0);
    EXPECT_EQ(run.st().last_room_main, 1);
    EXPECT_EQ(run.st().puntosnivel[50], 45442015);
    EXPECT_EQ(run.device.power_saving, true);
}

TEST(StartUp, AnOldSaveGetsItsExperienceFromTheTotalScoreOnce) {
    // The total of 250 becomes 25000 experience, a hundred per point, and 25000 lies between 20788
    // and 25943, hence level 9.
    GameRun first("start", 1, "[kova]\ntotalpuntos=\"MjUw\"\n");  // 250
    EXPECT_EQ(first.st().expe, 25000);
    EXPECT_EQ(first.st().nivel, 9);
    EXPECT_EQ(first.saved("exp", "tom"), "1");
    EXPECT_EQ(first.saved_encoded("exp", "tot"), 25000);

    // The total grew since; the next start reads the experience back and migrates nothing.
    std::string text = *first.storage.text();
    // This replaces the first match, and the stored experience of 25000 encodes to text that also
    // begins with MjUw. The total must therefore come before the exp section in the file, or the
    // wrong value would change.
    text.replace(text.find("MjUw"), 4, "MzAw");  // 300
    GameRun second("start", 1, text);
    // A second migration would show here as 30000.
    EXPECT_EQ(second.st().expe, 25000);
    EXPECT_EQ(second.st().totalpuntos, 300);
}

TEST(StartUp, ReadsTheSoundSettingAndKeepsExperience) {
    GameRun run("start", 1, "[conf]\nsonido=1\n[exp]\ntot=\"MjIwMA==\"\ntom=1\n");  // 2200
    EXPECT_TRUE(run.st().sonido);
    EXPECT_EQ(run.st().expe, 2200);
    EXPECT_EQ(run.st().nivel, 2);
}

class StoredLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(StoredLanguage, GoesToTheMenuWhateverTheTutorialFlag) {
    GameRun run("start", 1, GetParam());
    ASSERT_TRUE(run.step_until_scene("Men_", 180));
    EXPECT_EQ(run.eng().frame_number(), 180u);
}

// The flag is absent, 0 and 1 in turn. The last save also has CRLF line ends, spaces round the
// equals sign and a quoted value, which the reader has to accept.
INSTANTIATE_TEST_SUITE_P(Saves, StoredLanguage,
                         ::testing::Values("[Juego]\nIdioma=1\n", "[Juego]\nIdioma=2\nTutorial=0\n",
                                           "[Juego]\r\nIdioma = \"2\"\r\nTutorial=1\r\n"),
                         [](const auto& info) { return "save" + std::to_string(info.index); });

TEST(StartUp, ATapOnTheLogoLeavesAtOnceAndOnlyOnce) {
    GameRun run;
    run.step(9);
    run.press(240, 400);
    run.release(240, 400);
    run.step();  // frame 10
    EXPECT_EQ(run.scene(), "idioma");
    EXPECT_EQ(run.eng().frame_number(), 10u);
    // These frames run well past 180, where the splash would have ended by itself, so a timed exit
    // left pending would show as a second scene change.
    run.step(400);
    EXPECT_EQ(run.scene(), "idioma");
}

TEST(StartUp, ATapBesideTheLogoDoesNothing) {
    GameRun run;
    run.step(9);
    run.press(5, 795);
    run.release(5, 795);
    run.step();
    EXPECT_EQ(run.scene(), "start");
}

// Broken save files read as defaults, value by value, and start-up carries on.
struct CorruptCase {
    const char* name;
    // A std::string because the binary case starts with a zero byte, where a C string would end.
    std::string text;
    double expe;
    double totalpuntos;
    bool sonido;
};

class CorruptSave : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptSave, EveryBadValueReadsAsItsDefault) {
    const CorruptCase& c = GetParam();
    GameRun run("start", 1, c.text);
    EXPECT_EQ(run.st().expe, c.expe);
    EXPECT_EQ(run.st().totalpuntos, c.totalpuntos);
    EXPECT_EQ(run.st().sonido, c.sonido);
    EXPECT_EQ(run.saved("desbloqueado", "1"), "1");
    run.step(181);
    EXPECT_NE(run.scene(), "start");
}

// A bad value must not spoil its neighbours: invalid_base64 loses tot but still reads sonido as
// on. An unclosed quote still yields 220, and tom=1 keeps the huge total from being turned into
// experience.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptSave,
    ::testing::Values(
        CorruptCase{"invalid_base64", "[exp]\ntot=\"@@@@\"\ntom=1\n[conf]\nsonido=1\n", 0, 0, true},
        CorruptCase{"text_where_a_number_belongs", "[exp]\ntot=\"aGVsbG8=\"\ntom=yes\n", 0, 0, false},
        CorruptCase{"truncated_lines", "[exp]\ntot=\"MjIw\ntom\n[con", 220, 0, false},
        CorruptCase{"huge_number", "[kova]\ntotalpuntos=\"OTk5OTk5OTk5OTk5OTk5OTk5OTk5OTk5\"\n[exp]\ntom=1\n",
                    0, 999999999999999999999999.0, false},
        CorruptCase{"binary", std::string("\x00\xff[\x01]=\"\xfe\n\x80\x81=", 12), 0, 0, false},
        CorruptCase{"empty", "", 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, RandomBytesNeverBreakStartUp) {
    // A fixed seed and plain modulo make the same bytes on any standard library, so a failing
    // round can be repeated.
    std::mt19937 gen(42);
    for (int i = 0; i < 200; ++i) {
        std::string text(static_cast<std::size_t>(gen() % 400), '\0');
        for (char& ch : text) ch = static_cast<char>(gen() % 256);
        // Even rounds feed the bytes as the whole file; odd rounds put them where the two numbers
        // belong, so that the decoding of values is reached as well.
        if (i % 2) text = "[kova]\ntotalpuntos=\"" + text + "\"\n[exp]\ntot=" + text;
        GameRun run("start", static_cast<std::uint64_t>(i), text);
        run.step(181);
        EXPECT_TRUE(run.scene() == "idioma" || run.scene() == "Men_");
        EXPECT_GE(run.st().nivel, 0);
        EXPECT_LE(run.st().nivel, 50);
    }
}

TEST(ProgressBar, KeepsTheLevelUpToDateDuringPlay) {
    GameRun run("r_inicio");
    auto* bar = run.eng().first("barra_carga");
    ASSERT_NE(bar, nullptr);
    run.st().expe = 950;
    run.step();
    EXPECT_EQ(bar->frame_index(), 9);
    EXPECT_EQ(run.st().nivel, 0);
    // One step goes from level 0 past both 1000 and 2200, so the level has to be worked out
    // afresh, not raised by one.
    run.st().expe = 2300;
    run.step();
    EXPECT_EQ(run.st().nivel, 2);
    run.st().expe = 45442016;
    run.step();
    EXPECT_EQ(run.st().nivel, 50);
    EXPECT_EQ(bar->frame_index(), 9);
}

}  // namespace
}  // namespace orb
