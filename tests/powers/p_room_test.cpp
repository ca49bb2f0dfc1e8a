// The powers screen through the running game: the 18 level buttons numbered by the order the
// screen creates them, their frames and labels, buying (price, the level below, the save,
// the rising text, the achievement), the level bought not opening the next one until the
// screen is built again, choosing (and level 1 stored as 0), powers_all_max, damaged saves
// and touches that arrive together.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "powers/shop_fixture.hpp"
#include "run/hud/dibujar_puntajeconcuadros.hpp"
#include "state/save_file.hpp"

namespace orb {
namespace {

using testing::enc;
using testing::SaveKeys;
using testing::shop_save;
using testing::ShopRun;

// The screen's table: by number, the power, the level, the price and what the label shows
// while the level is not owned.
struct LevelRow {
    // Numbers run through the powers in order, so number = (power - 1) * 5 + level: power 3 level
    // 4 is 14. It holds for power 4 as well, which comes last and has three levels, 16 to 18.
    int number, power, level;
    double price;
    const char* price_label;
    // Empty for the four level 1 buttons, which post nothing.
    const char* achievement;
};

constexpr LevelRow kTable[] = {
    {1, 1, 1, 0, "Lvl 1", ""},          {2, 1, 2, 100, "100", "power1_level2"},
    {3, 1, 3, 350, "350", "power1_level3"}, {4, 1, 4, 850, "850", "power1_level4"},
    {5, 1, 5, 1500, "1.5k", "power1_level5"}, {6, 2, 1, 0, "Lvl 1", ""},
    {7, 2, 2, 100, "100", "power2_level2"}, {8, 2, 3, 350, "350", "power2_level3"},
    {9, 2, 4, 850, "850", "power2_level4"}, {10, 2, 5, 1500, "1.5k", "power2_level5"},
    {11, 3, 1, 0, "Lvl 1", ""},         {12, 3, 2, 50, "50", "power3_level2"},
    {13, 3, 3, 200, "200", "power3_level3"}, {14, 3, 4, 500, "500", "power3_level4"},
    {15, 3, 5, 800, "800", "power3_level5"}, {16, 4, 1, 0, "Lvl 1", ""},
    {17, 4, 2, 500, "500", "power4_level2"}, {18, 4, 3, 1500, "1.5k", "power4_level3"},
};

// Used by SCOPED_TRACE through PrintToString, so a failure inside a loop over the table names its
// button.
std::ostream& operator<<(std::ostream& o, const LevelRow& r) {
    return o << "button " << r.number << " (power " << r.power << " level " << r.level << ")";
}

// A save owning `owned` and having chosen `chosen` of `power`, with `omni` omniblocks.
std::string levels_save(int power, int owned, int chosen, long long omni) {
    // One power is written and the others get no key, which reads as level 1 owned and chosen. For
    // the written one, owned 0 and owned 1 both let level 2 be bought, and chosen 0 means level 1.
    const std::string n = std::to_string(power);
    return shop_save({{"poderes", {{n, enc(owned)}}}, {"poderes_act", {{n, enc(chosen)}}}, {"pixeles", {{"omni", enc(omni)}}}});
}

// The frames the tests rely on: 1 is the chosen level, 2 an owned level that is not chosen, 3 a
// level not owned.
int frame_of(ShopRun& run, int n) { return run.level(n).frame_index(); }

// --- A fresh save ---------------------------------------------------------------------------

TEST(PowersScreen, AFreshSaveShowsLevelOneChosenAndEveryOtherLevelForSale) {
    ShopRun run("p_room");
    ASSERT_EQ(run.eng().count("comprar_nivel"), 18);
    ASSERT_EQ(run.eng().count("dibujar_omni"), 18);
    for (const LevelRow& r : kTable) {
        SCOPED_TRACE(::testing::PrintToString(r));
        // With no keys in the save, each power owns its level 1 and uses it, so the first button
        // of a row shows 1 and the rest show 3.
        EXPECT_EQ(frame_of(run, r.number), r.level == 1 ? 1 : 3);
        EXPECT_EQ(run.label_text(r.number), r.price_label);
        // The label stands where its button does.
        EXPECT_EQ(run.label(r.number).x, run.level(r.number).x);
        EXPECT_EQ(run.label(r.number).y, run.level(r.number).y);
    }
    EXPECT_TRUE(run.posts().empty());
    EXPECT_EQ(run.st().pomni, 0);
}

TEST(PowersScreen, TheNumbersMakeATableOneRowAPowerItsLevelsLeftToRight) {
    ShopRun run("p_room");
    for (const LevelRow& r : kTable) {
        SCOPED_TRACE(::testing::PrintToString(r));
        const engine::Entity& b = run.level(r.number);
        // Stepping back level - 1 numbers gives the start of the row: button 9 is level 4 of power
        // 2, and 9 - 4 + 1 = 6.
        const engine::Entity& first = run.level(r.number - r.level + 1);  // level 1 of its power
        EXPECT_EQ(b.y, first.y);
        if (r.level > 1) {
            const engine::Entity& left = run.level(r.number - 1);
            EXPECT_GT(b.bbox()->left, left.bbox()->right) << "levels left to right, apart";
        }
        if (r.power > 1) {
            // The row above starts five numbers earlier. This works because powers 1 to 3 have
            // five levels each; the short row of power 4 is the last and has none below it.
            const engine::Entity& above = run.level(r.number - r.level + 1 - 5);  // level 1 of the power above
            // A smaller y is higher on the screen, so the gap is the top of this row less the
            // bottom of the one above.
            EXPECT_GT(first.bbox()->top, above.bbox()->bottom + 40) << "rows apart, room for the rising text";
        }
        EXPECT_GE(b.bbox()->left, 100) << "the first cell is the icon's";
        EXPECT_LE(b.bbox()->right, 468);
    }
    // The counter stands at the top, above every row.
    const engine::Entity& icon = run.the("omnib");
    // The same 40 of free room is asked between the counter icon and the first row as between two
    // rows.
    EXPECT_LT(icon.bbox()->bottom + 40, run.level(1).bbox()->top);
}

// --- Buying ----------------------------------------------------------------------------------

class Buy : public ::testing::TestWithParam<LevelRow> {};

// For button 8, power 2 level 3, the save owns level 2 and holds 350 omniblocks. One tap must
// leave 0 omniblocks and level 3 owned in the file, with the screen still standing and the choice
// unchanged.
TEST_P(Buy, WithTheExactPriceBuysSavesAndPostsButTheLabelKeepsThePrice) {
    const LevelRow& r = GetParam();
    const long long price = static_cast<long long>(r.price);
    ShopRun run("p_room", 1, levels_save(r.power, r.level - 1, 0, price));
    ASSERT_EQ(frame_of(run, r.number), 3);
    const engine::Entity& b = run.level(r.number);
    run.tap_entity(b);

    EXPECT_EQ(run.st().pomni, 0);
    // Frame 2 and not 1: the level is owned now, but the chosen level in the save is still 0.
    EXPECT_EQ(frame_of(run, r.number), 2);
    EXPECT_EQ(run.saved("poderes", std::to_string(r.power)), enc(r.level));
    EXPECT_EQ(run.saved("pixeles", "omni"), enc(0));
    EXPECT_EQ(run.saved("poderes_act", std::to_string(r.power)), enc(0)) << "a purchase chooses nothing";
    // Exactly one post, the level's own; comparing the whole list also rules out a stray
    // powers_all_max.
    EXPECT_EQ(run.posts(), std::vector<std::string>{r.achievement});
    // The state keeps the levels read when the screen was built, and so does the label.
    EXPECT_EQ(run.label_text(r.number), r.price_label);
    EXPECT_EQ(run.scene(), "p_room");
    EXPECT_EQ(run.eng().count("comprar_nivel"), 18) << "no restart";

    const auto* text = run.eng().first<run::DibujarPuntajeconcuadros>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->pb, "-" + std::to_string(price));
    EXPECT_EQ(text->pc, 5);
    EXPECT_EQ(run.st().pb, "-" + std::to_string(price));
    // 125 above the button, then scattered by at most 50 and risen a frame or two.
    EXPECT_LE(std::abs(text->x - b.x), 50);
    EXPECT_LE(text->y, b.y - 125 + 50);
    EXPECT_GE(text->y, b.y - 125 - 50 - 20);
}

TEST_P(Buy, OneOmniblockShortDoesNothingAndWritesNothing) {
    const LevelRow& r = GetParam();
    // The level below is owned, so the missing omniblock is the sole reason for refusal: 349
    // against a price of 350.
    ShopRun run("p_room", 1, levels_save(r.power, r.level - 1, 0, static_cast<long long>(r.price) - 1));
    const std::string before = run.file();
    run.tap_entity(run.level(r.number));
    EXPECT_EQ(frame_of(run, r.number), 3);
    EXPECT_EQ(run.st().pomni, r.price - 1);
    // Comparing the complete file shows that a refused tap does not save at all, not even the same
    // values again.
    EXPECT_EQ(run.file(), before);
    EXPECT_TRUE(run.posts().empty());
    EXPECT_EQ(run.eng().count("dibujar_puntajeconcuadros"), 0);
}

// Level 1 is left out because it is owned from the start: its button could not begin at frame 3 as
// the Buy tests require. That leaves 14 of the 18 rows.
std::vector<LevelRow> for_sale() {
    std::vector<LevelRow> out;
    for (const LevelRow& r : kTable)
        if (r.level > 1) out.push_back(r);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryLevelForSale, Buy, ::testing::ValuesIn(for_sale()),
                         [](const auto& info) { return "button_" + std::to_string(info.param.number); });

// Here money is no obstacle, 100000 against a top price of 1500, so the refusals test the level
// rule alone. Button 8 is level 3 and needs level 2, and 9 and 10 need still higher levels.
TEST(PowersScreen, ALevelWhoseLevelBelowIsNotOwnedCannotBeBought) {
    // Power 2 owns level 1 only; levels 3 to 5 stay for sale however rich the player is.
    ShopRun run("p_room", 1, levels_save(2, 0, 0, 100000));
    const std::string before = run.file();
    for (int n : {8, 9, 10}) {
        run.tap_entity(run.level(n));
        EXPECT_EQ(frame_of(run, n), 3) << n;
    }
    EXPECT_EQ(run.st().pomni, 100000);
    EXPECT_EQ(run.file(), before);
    EXPECT_TRUE(run.posts().empty());
}

TEST(PowersScreen, TheLevelJustBoughtOpensTheNextOnlyOnceTheScreenIsBuiltAgain) {
    // The balance tells which taps bought something: 1000 - 100 = 900 after level 2, still 900
    // after the refused level 3, and 900 - 350 = 550 once the screen has been built again.
    ShopRun run("p_room", 1, levels_save(1, 0, 0, 1000));
    run.tap_entity(run.level(2));  // level 2 of power 1, 100
    ASSERT_EQ(frame_of(run, 2), 2);
    // The purchase went to the save, but the level in the state keeps the 0 read when the screen
    // was built. The test for the level below uses this older value.
    EXPECT_EQ(run.st().poderdes1, 0);
    run.tap_entity(run.level(3));  // level 3, 350: level 2 still reads as not owned
    EXPECT_EQ(frame_of(run, 3), 3);
    EXPECT_EQ(run.st().pomni, 900);
    EXPECT_EQ(run.saved("poderes", "1"), enc(2));

    // Leaving for the shop and coming back builds the screen from the save.
    run.key(engine::Key::Back);
    run.step();
    ASSERT_EQ(run.scene(), "shop");
    run.tap_on("poderes");
    ASSERT_EQ(run.scene(), "p_room");
    // The new screen reads 2 from the save, which changes the label from the price to Lvl 2 and
    // opens level 3.
    EXPECT_EQ(run.st().poderdes1, 2);
    EXPECT_EQ(run.label_text(2), "Lvl 2");
    EXPECT_EQ(frame_of(run, 2), 2);
    run.tap_entity(run.level(3));
    EXPECT_EQ(frame_of(run, 3), 2);
    EXPECT_EQ(run.st().pomni, 550);
    EXPECT_EQ(run.saved("poderes", "1"), enc(3));
    EXPECT_EQ(run.saved("pixeles", "omni"), enc(550));
    EXPECT_EQ(run.posts(), (std::vector<std::string>{"power1_level2", "power1_level3"}));
}

// --- Choosing --------------------------------------------------------------------------------

TEST(PowersScreen, ChoosingLevelOneStoresZeroAndTheRestartShowsTheNewChoice) {
    // Power 2 owns level 3 and uses it.
    ShopRun run("p_room", 1, levels_save(2, 3, 3, 0));
    // Owning and using level 3 gives the row 2, 2, 1, 3: two owned levels, the chosen one, then
    // the first for sale.
    ASSERT_EQ(frame_of(run, 6), 2);
    ASSERT_EQ(frame_of(run, 7), 2);
    ASSERT_EQ(frame_of(run, 8), 1);
    ASSERT_EQ(frame_of(run, 9), 3);
    // A handle is kept, not a reference, since the tap destroys this button. The handle can still
    // be asked for afterwards and must then give null.
    const engine::Handle old = run.level(6).handle();
    run.tap_entity(run.level(6));

    EXPECT_EQ(run.saved("poderes_act", "2"), enc(0)) << "level 1 is stored as 0, never 1";
    EXPECT_EQ(run.eng().get(old), nullptr) << "the screen was built again";
    // The choice moved from button 8 to button 6. Level 3 stays owned, so its button falls back to
    // 2 and not to 3.
    EXPECT_EQ(frame_of(run, 6), 1);
    EXPECT_EQ(frame_of(run, 8), 2);
    EXPECT_EQ(run.st().poderact2, 0);
    EXPECT_TRUE(run.posts().empty()) << "level 1 has no achievement";
}

TEST(PowersScreen, ChoosingAnOwnedLevelStoresItPostsItsAchievementAgainAndRestarts) {
    ShopRun run("p_room", 1, levels_save(3, 4, 0, 0));
    // Button 14 is owned but not chosen, so the tap chooses and does not buy. The achievement is
    // posted all the same, although the save holds no omniblocks and nothing is paid.
    run.tap_entity(run.level(14));  // power 3, level 4
    EXPECT_EQ(run.saved("poderes_act", "3"), enc(4));
    EXPECT_EQ(run.posts(), std::vector<std::string>{"power3_level4"});
    EXPECT_EQ(frame_of(run, 14), 1);
    EXPECT_EQ(frame_of(run, 11), 2);
    EXPECT_EQ(frame_of(run, 12), 2);
    EXPECT_EQ(frame_of(run, 15), 3);
    // The chosen button does nothing.
    const std::string before = run.file();
    // The button now shows frame 1. Tapping it again must neither write the file nor add a second
    // post.
    run.tap_entity(run.level(14));
    EXPECT_EQ(run.file(), before);
    EXPECT_EQ(run.posts().size(), 1u);
}

TEST(PowersScreen, ABoughtLevelChosenAfterwardsPostsItsAchievementTwice) {
    ShopRun run("p_room", 1, levels_save(4, 0, 0, 500));
    // The same tap does two things depending on the frame: at 3 it buys and leaves frame 2, at 2
    // it chooses and leaves frame 1.
    run.tap_entity(run.level(17));  // buys power 4 level 2
    run.tap_entity(run.level(17));  // and chooses it
    EXPECT_EQ(run.saved("poderes", "4"), enc(2));
    EXPECT_EQ(run.saved("poderes_act", "4"), enc(2));
    EXPECT_EQ(run.posts(), (std::vector<std::string>{"power4_level2", "power4_level2"}));
    EXPECT_EQ(frame_of(run, 17), 1);
    EXPECT_EQ(frame_of(run, 16), 2);
    // The purchase alone would have left 500 on the label; choosing built the screen again, so it
    // now reads the owned level from the save.
    EXPECT_EQ(run.label_text(17), "Lvl 2");
    EXPECT_EQ(run.label_text(18), "1.5k");
}

// --- powers_all_max --------------------------------------------------------------------------

std::string owned_save(int p1, int p2, int p3, int p4, long long omni) {
    // No chosen levels are written, so the four powers use level 1 whatever they own.
    return shop_save({{"poderes", {{"1", enc(p1)}, {"2", enc(p2)}, {"3", enc(p3)}, {"4", enc(p4)}}},
                      {"pixeles", {{"omni", enc(omni)}}}});
}

int all_max_posts(ShopRun& run) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so other achievements in the list do not
    // disturb the count.
    for (const std::string& k : run.posts()) n += k == "powers_all_max";
    return n;
}

// Building the screen is enough to post: there is no tap here. The tops are 5, 5, 5 and 3, since
// power 4 has three levels.
TEST(PowersScreen, AllPowersAtTheirTopLevelPostPowersAllMaxOnceEachTimeTheScreenIsBuilt) {
    ShopRun top("p_room", 1, owned_save(5, 5, 5, 3, 0));
    EXPECT_EQ(all_max_posts(top), 1);
    // These are the last buttons of the four rows, and 18 is the one whose top level is 3.
    for (int n : {5, 10, 15, 18}) EXPECT_EQ(top.label_text(n), "Lvl " + std::to_string(n == 18 ? 3 : 5));

    // One level short is enough to hold the post back, whether in power 4 or in power 1; the third
    // save owns nothing beyond level 1.
    for (const auto& save : {owned_save(5, 5, 5, 2, 0), owned_save(4, 5, 5, 3, 0), owned_save(0, 0, 0, 0, 0)}) {
        ShopRun short_of("p_room", 1, save);
        EXPECT_EQ(all_max_posts(short_of), 0);
    }
}

// The levels in the state stay as they were read, so power 4 still reads as 2 there. The check
// made after a purchase must count the level just bought, or the post would wait until the screen
// is built again.
TEST(PowersScreen, ThePurchaseThatCompletesTheSetPostsPowersAllMaxAtOnce) {
    ShopRun run("p_room", 1, owned_save(5, 5, 5, 2, 1500));
    ASSERT_EQ(all_max_posts(run), 0);
    run.tap_entity(run.level(18));
    // The order is part of the test: the level's own achievement comes first, then the one for the
    // set.
    EXPECT_EQ(run.posts(), (std::vector<std::string>{"power4_level3", "powers_all_max"}));
}

// --- Damaged saves ---------------------------------------------------------------------------

struct DamageCase {
    const char* what;
    SaveKeys keys;
    // Index 0 belongs to button 1, hence the n - 1 where it is read.
    std::vector<int> frames;  // of buttons 1..18
    double pomni;
};

std::ostream& operator<<(std::ostream& o, const DamageCase& c) { return o << c.what; }

class Damaged : public ::testing::TestWithParam<DamageCase> {};

// Each case starts the screen on a damaged save, compares the 18 frames and the balance, and then
// checks that the file is untouched. Only after that does it tap, because a choice writes to the
// save.
TEST_P(Damaged, ReadsAsTheNearestSoundValueTouchesNoKeyAndStillWorks) {
    const DamageCase& k = GetParam();
    ShopRun run("p_room", 1, shop_save(k.keys));
    const std::string before = run.file();
    run.step(5);
    for (int n = 1; n <= 18; ++n) EXPECT_EQ(frame_of(run, n), k.frames[static_cast<std::size_t>(n - 1)]) << "button " << n;
    EXPECT_EQ(run.st().pomni, k.pomni);
    EXPECT_EQ(run.file(), before) << "building the screen rewrites nothing";
    // Nothing is compared here; drawing labels and counts from the damaged values just has to run
    // through.
    run.eng().draw(run.canvas);
    // The screen still answers: every choice button chooses, the back key leaves.
    for (int n = 1; n <= 18; ++n) {
        // Looks for an owned level that is not chosen. A case made of fresh rows has none, and
        // then the loop taps nothing.
        if (frame_of(run, n) != 2) continue;
        run.tap_entity(run.level(n));
        EXPECT_EQ(frame_of(run, n), 1) << "button " << n;
        // One choice is enough, and it has built the screen again, so the frames of the other
        // buttons may have changed.
        break;
    }
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "shop");
}

// Frames by row: power 1 (5), power 2 (5), power 3 (5), power 4 (3).
std::vector<int> rows(std::vector<int> a, std::vector<int> b, std::vector<int> c, std::vector<int> d) {
    // The vectors are joined in button order, so the result has the 18 entries that the test
    // indexes by number.
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    a.insert(a.end(), d.begin(), d.end());
    return a;
}
// The row of a power with nothing bought: level 1 chosen, the rest for sale. The shorter one below
// is for power 4.
const std::vector<int> kFresh5{1, 3, 3, 3, 3};
const std::vector<int> kFresh3{1, 3, 3};

// Owned levels are brought into range: 9 reads as 5 for power 1, 7 as 3 for power 4, and -3 as 0.
// A chosen 5 with 3 owned becomes 3, giving 2, 2, 1, 3, 3. Fractions are rounded, not cut: owned
// 2.6 and chosen 2.9 both read as 3, while cutting would give 2 and the row 2, 1, 3, 3, 3. A
// balance is not limited in either direction, so -40 and 1e20 stay.
INSTANTIATE_TEST_SUITE_P(
    Table, Damaged,
    ::testing::Values(
        DamageCase{"owned above the top reads as the top",
                   {{"poderes", {{"1", enc(9)}, {"4", enc(7)}}}},
                   rows({1, 2, 2, 2, 2}, kFresh5, kFresh5, {1, 2, 2}), 0},
        DamageCase{"owned below zero reads as zero",
                   {{"poderes", {{"2", enc(-3)}}}},
                   rows(kFresh5, kFresh5, kFresh5, kFresh3), 0},
        DamageCase{"text where a number belongs reads as the default",
                   {{"poderes", {{"1", "not a number"}, {"3", enc("abc")}}},
                    {"poderes_act", {{"2", "@@@"}}},
                    {"pixeles", {{"omni", enc("12x")}}}},
                   rows(kFresh5, kFresh5, kFresh5, kFresh3), 0},
        DamageCase{"a chosen level above the owned one reads as the owned one",
                   {{"poderes", {{"2", enc(3)}}}, {"poderes_act", {{"2", enc(5)}}}},
                   rows(kFresh5, {2, 2, 1, 3, 3}, kFresh5, kFresh3), 0},
        DamageCase{"a chosen 1, never written, reads as level 1",
                   {{"poderes", {{"3", enc(2)}}}, {"poderes_act", {{"3", enc(1)}}}},
                   rows(kFresh5, kFresh5, {1, 2, 3, 3, 3}, kFresh3), 0},
        DamageCase{"a fraction reads as the nearest whole level",
                   {{"poderes", {{"1", enc("2.6")}}}, {"poderes_act", {{"1", enc("2.9")}}}},
                   rows({2, 2, 1, 3, 3}, kFresh5, kFresh5, kFresh3), 0},
        DamageCase{"negative omniblocks buy nothing",
                   {{"pixeles", {{"omni", enc(-40)}}}},
                   rows(kFresh5, kFresh5, kFresh5, kFresh3), -40},
        DamageCase{"a huge balance is kept as it is",
                   {{"pixeles", {{"omni", enc("100000000000000000000")}}}},
                   rows(kFresh5, kFresh5, kFresh5, kFresh3), 1e20}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(PowersScreen, APurchaseOnADamagedSaveRewritesOnlyTheKeysItChanges) {
    ShopRun run("p_room", 1,
                shop_save({{"poderes", {{"1", "garbage"}, {"2", enc(-3)}}},
                           {"poderes_act", {{"4", "%%"}}},
                           {"pixeles", {{"omni", enc(120)}, {"azul", "??"}}}}));
    // The unreadable value counts as nothing bought, which is enough for level 2, and the purchase
    // replaces it with a proper 2. The price of 100 takes the balance from 120 to 20.
    run.tap_entity(run.level(2));  // power 1 level 2 over the broken value
    EXPECT_EQ(run.saved("poderes", "1"), enc(2));
    EXPECT_EQ(run.saved("pixeles", "omni"), enc(20));
    EXPECT_EQ(run.saved("poderes", "2"), enc(-3));
    EXPECT_EQ(run.saved("poderes_act", "4"), "%%");
    EXPECT_EQ(run.saved("pixeles", "azul"), "??");
    // A power that had no key still has none, so a purchase does not write out defaults for the
    // others.
    EXPECT_FALSE(run.saved("poderes", "3").has_value());
}

// Button 12 is level 2 of power 3 and costs 50, more than -40 and less than 1e20. There is no
// special case for either balance.
TEST(PowersScreen, NegativeOrHugeBalancesBuyByTheSameRule) {
    ShopRun poor("p_room", 1, levels_save(3, 0, 0, -40));
    poor.tap_entity(poor.level(12));
    EXPECT_EQ(poor.level(12).frame_index(), 3);
    EXPECT_EQ(poor.saved("pixeles", "omni"), enc(-40));

    ShopRun rich("p_room", 1, shop_save({{"pixeles", {{"omni", enc("100000000000000000000")}}}}));
    ASSERT_EQ(rich.st().pomni, 1e20);
    rich.tap_entity(rich.level(12));
    EXPECT_EQ(rich.level(12).frame_index(), 2);
    // Near 1e20 neighbouring doubles lie 16384 apart, so 1e20 - 50 rounds back to 1e20. The
    // expected text is worked out by the same subtraction and not written by hand.
    EXPECT_EQ(rich.saved("pixeles", "omni"), state::encode_number(1e20 - 50));
    EXPECT_EQ(rich.saved("poderes", "3"), enc(2));
}

// --- Touches arriving together ---------------------------------------------------------------

TEST(PowersScreen, PressAndReleaseInOneFrameOrAReleaseAloneBuyOnce) {
    // A purchase hangs on the release, unlike the exchange of omniblocks, so both variants must
    // buy level 2 for 100 exactly once.
    for (const bool with_press : {true, false}) {
        SCOPED_TRACE(with_press ? "press and release in one frame" : "a release with no press");
        ShopRun run("p_room", 1, levels_save(1, 0, 0, 1000));
        const auto [x, y] = run.middle(run.level(2));
        if (with_press) run.press(x, y);
        run.release(x, y);
        run.step();
        EXPECT_EQ(run.st().pomni, 900);
        EXPECT_EQ(frame_of(run, 2), 2);
        EXPECT_EQ(run.saved("pixeles", "omni"), enc(900));
        EXPECT_EQ(run.posts(), std::vector<std::string>{"power1_level2"});
        // More frames without a touch must not repeat the purchase; the balance stays at 900.
        run.step(3);
        EXPECT_EQ(run.st().pomni, 900);
    }
}

TEST(PowersScreen, TouchesAfterAChoiceInTheSameFrameWaitForTheRebuiltScreen) {
    // Power 1 owns level 2; a choice of it and a tap on level 3 arrive in one frame.
    ShopRun run("p_room", 1, levels_save(1, 2, 0, 1000));
    const auto [x2, y2] = run.middle(run.level(2));
    const auto [x3, y3] = run.middle(run.level(3));
    // The order matters: the choice of level 2 is handed over first and asks for a new screen. The
    // release on level 3 follows in the same frame, and the 1000 omniblocks would be enough to buy
    // it for 350.
    run.release(x2, y2);
    run.release(x3, y3);
    run.step();
    EXPECT_EQ(run.saved("poderes_act", "1"), enc(2));
    EXPECT_EQ(run.saved("poderes", "1"), enc(2)) << "nothing bought on the screen being replaced";
    EXPECT_EQ(run.st().pomni, 1000);
    // On the new screen the tap does buy level 3, so it was the pending rebuild that held the
    // purchase back and not the price or the level below.
    run.tap_entity(run.level(3));
    EXPECT_EQ(run.saved("poderes", "1"), enc(3));
}

// --- Getting there and back ------------------------------------------------------------------

TEST(PowersScreen, ReachedFromTheShopAndLeftWithTheBackKey) {
    ShopRun run("shop");
    run.tap_on("poderes");
    ASSERT_EQ(run.scene(), "p_room");
    EXPECT_EQ(run.eng().count("comprar_nivel"), 18);
    run.key(engine::Key::Back);
    run.step();
    EXPECT_EQ(run.scene(), "shop");
}

TEST(PowersScreen, TheHeadingAndTheCountSpeakThePlayersLanguage) {
    for (const auto& [idiomas, heading] : {std::pair{1, "Poderes"}, std::pair{2, "Power UPS"}}) {
        // The last argument picks the language: 1 gives the Spanish heading, 2 the English one.
        // The price and the count are the same text in both.
        ShopRun run("p_room", 1, shop_save({{"pixeles", {{"omni", enc(1234)}}}}, idiomas));
        const engine::Entity& title = run.the("fondo_tienda");
        EXPECT_TRUE(run.shows("fuente2", title.x, title.y, heading)) << heading;
        // The price is drawn 10 above the button's own position, so the y of the button alone
        // would not match.
        EXPECT_TRUE(run.shows("fuente_5", run.level(2).x, run.level(2).y - 10, "100"));
        const engine::Entity& icon = run.the("omnib");
        EXPECT_TRUE(run.shows("fuente_3", icon.x, icon.y + 15, "1234"));
    }
}

}  // namespace
}  // namespace orb
