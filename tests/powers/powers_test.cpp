// The in-run powers through the running game: what each button costs and lasts at each player
// level, the countdown and the warning blink, power 1's charges, power 4's recolouring, the
// availability rules, and taps that must not use a power twice or without a press.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "powers/dibujar_lvlycosto.hpp"
#include "powers/power_table.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_3.hpp"
#include "platform/store/base64.hpp"
#include "powers/power_run.hpp"
#include "run/rules.hpp"

namespace orb {
namespace {

using testing::PowerRun;

// Frames in one tick. A power of 7 ticks shows its number for 7 * 30 = 210 frames.
constexpr int kTick = 30;
// Frames from the number's disappearance to the power's end; power 2 at level 0 therefore holds
// for 2 * 30 + 92 = 152 frames after its activation.
constexpr int kWarning = 92;

// --- Cost and duration by power and player level ------------------------------------------

struct UseCase {
    int level;     // player level
    int power;     // 1..4
    int cost;      // omniblocks
    int lasts;     // charges (power 1) or ticks
};

// GoogleTest prints a parameter through this operator, which it finds because it is in the same
// namespace as UseCase. Power and level are enough to name a row.
std::ostream& operator<<(std::ostream& o, const UseCase& u) {
    return o << "power " << u.power << " at level " << u.level;
}

// Levels in use by player level 0, 10, 20, 30, 40: power 1 at 1 1 2 2 3, the others 1 .. 5.
const UseCase kUses[] = {
    {0, 1, 5, 1},   {0, 2, 5, 2},   {0, 3, 6, 7},   {0, 4, 6, 7},    {9, 1, 5, 1},   {9, 2, 5, 2},
    {9, 3, 6, 7},   {9, 4, 6, 7},   {10, 1, 5, 1},  {10, 2, 8, 4},   {10, 3, 12, 9}, {10, 4, 12, 9},
    {20, 1, 10, 2}, {20, 2, 11, 6}, {20, 3, 18, 11}, {20, 4, 18, 11}, {30, 1, 10, 2}, {30, 2, 15, 8},
    {30, 3, 24, 13}, {30, 4, 24, 13}, {40, 1, 20, 3}, {40, 2, 20, 10}, {40, 3, 30, 15}, {40, 4, 30, 15},
    {50, 1, 20, 3}, {50, 4, 30, 15},
};

// The fixture adds nothing of its own. Each case builds its own PowerRun inside the test body,
// because the balance and level must be in the save before the scene starts.
class PowerUse : public ::testing::TestWithParam<UseCase> {};

TEST_P(PowerUse, PaysTheCostSavesItAndShowsTheIconTheNumberAndTheLabel) {
    const UseCase& u = GetParam();
    // The 7 left over tells a correct payment from a balance that was merely emptied: power 3 at
    // level 10 starts with 19, pays 12 and must leave 7.
    PowerRun run(u.cost + 7, u.level);
    // A button's frame is its state: 0 can be used, 1 is held down, 2 is unavailable.
    ASSERT_EQ(run.look(u.power), 0) << "affordable";
    const auto* labels = run.eng().first<powers::DibujarLvlycosto>();
    ASSERT_NE(labels, nullptr);
    // Powers count from 1 and the array of label costs from 0, hence the shift. The label and the
    // button each keep a cost, and both must agree with the table.
    EXPECT_EQ(labels->xD[static_cast<std::size_t>(u.power - 1)], u.cost) << "the label";
    EXPECT_EQ(run.button(u.power).xD, u.cost);

    run.tap_button(u.power);
    EXPECT_EQ(run.st().poder, u.power);
    EXPECT_EQ(run.st().pomni, 7);
    // The tap is the last thing that ran, so the save is read in the very frame of the purchase.
    // The next check compares the stored text itself, not just its decoded value.
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 7) << "saved at once";
    EXPECT_EQ(run.saved("pixeles", "omni"), state::encode_number(7));
    // The amount spent is kept as text with its sign, such as "-12".
    EXPECT_EQ(run.st().pb, "-" + std::to_string(u.cost));
    EXPECT_EQ(run.st().pc, 5);
    EXPECT_EQ(run.eng().count("dibujar_puntajeconcuadros"), 1);
    EXPECT_TRUE(run.button(u.power).tomado);
    // The other three buttons go to 2 as well, so a second power cannot be started over the first.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(run.look(n), 2) << "button " << n << " while a power is in use";
    ASSERT_NE(run.icon(), nullptr);
    EXPECT_TRUE(run.icon()->visible);
    EXPECT_EQ(run.icon()->frame_index(), u.power - 1);
    ASSERT_NE(run.countdown(), nullptr);
    EXPECT_EQ(run.countdown()->texto, u.lasts);
}

// Levels 9 and 10 stand on either side of a step: power 2 costs 5 and lasts 2 at level 9, then
// costs 8 and lasts 4 at level 10. Level 50 must give the same values as level 40.
INSTANTIATE_TEST_SUITE_P(TablesBC, PowerUse, ::testing::ValuesIn(kUses));

// Powers 2 to 4: the number counts the ticks down every 30 frames, then the animal blinks for
// 92 frames while the power holds, then the buttons come back.
class PowerTicks : public ::testing::TestWithParam<UseCase> {};

// tap_button returns just after the frame that activates the power, so k = 0 is that frame and
// nothing is stepped before the first checks.
TEST_P(PowerTicks, CountDownThenBlinkThenGiveTheButtonsBack) {
    const UseCase& u = GetParam();
    // The 100 left after paying covers every cost in the table, at most 30. When the power ends, a
    // button still at 2 is therefore unavailable for having been used, not for its price.
    PowerRun run(u.cost + 100, u.level);
    run.tap_button(u.power);
    ASSERT_EQ(run.st().poder, u.power);
    const int ticks_end = kTick * u.lasts;
    int toggles = 0;
    double alpha = run.animal()->alpha;
    // The bound is included, but the last pass takes no step. The loop thus leaves the run in the
    // exact frame where the power ends, which the checks below it examine.
    for (int k = 0; k <= ticks_end + kWarning; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k) + " after the activation");
        if (k < ticks_end) {
            ASSERT_NE(run.countdown(), nullptr);
            // Whole division holds each number for 30 frames: with 2 ticks, k = 0 to 29 shows 2, k
            // = 30 to 59 shows 1, and at k = 60 the countdown entity must be gone.
            ASSERT_EQ(run.countdown()->texto, u.lasts - k / kTick);
            ASSERT_TRUE(run.icon()->visible);
        } else {
            ASSERT_EQ(run.countdown(), nullptr);
            ASSERT_FALSE(run.icon()->visible);
        }
        if (k < ticks_end + kWarning) {
            ASSERT_EQ(run.st().poder, u.power) << "the power holds through the blink";
            for (int n = 1; n <= 4; ++n) ASSERT_EQ(run.look(n), 2);
        }
        // Both ends are left out: the frame where the blink starts has no change to count yet, and
        // the frame where the power ends restores the alpha, which is not a toggle.
        if (k > ticks_end && k < ticks_end + kWarning) {
            if (run.animal()->alpha != alpha) ++toggles;
            alpha = run.animal()->alpha;
        }
        if (k < ticks_end + kWarning) run.step();
    }
    EXPECT_EQ(toggles, 11) << "twelve steps, the last ending the power";
    EXPECT_EQ(run.st().poder, 0);
    EXPECT_EQ(run.animal()->alpha, 1);
    EXPECT_FALSE(run.animal()->damaged);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(run.look(n), n == u.power ? 2 : 0) << "button " << n;
}

INSTANTIATE_TEST_SUITE_P(TableC, PowerTicks,
                         ::testing::Values(UseCase{0, 2, 5, 2}, UseCase{0, 3, 6, 7}, UseCase{10, 4, 12, 9},
                                           UseCase{20, 2, 11, 6}, UseCase{30, 3, 24, 13},
                                           UseCase{40, 2, 20, 10}, UseCase{40, 3, 30, 15}));

// --- Power 1: one charge per wrong touch, each used when its blink is over ----------------

// One frame of contact with a block of another colour.
void wrong_touch(PowerRun& run) {
    // Adding 1 modulo 4 always gives a different colour, also from the last one: an animal of
    // colour 3 meets a block of frame 0.
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    run.step();
    // The block is removed after a single step. Left in place it could touch the animal again, and
    // the frame counts of the callers would no longer start from a known contact.
    run.eng().destroy(b);
}

// Here UseCase::lasts counts charges, not ticks: the number waits for touches, however many frames
// pass.
class ShieldCharges : public ::testing::TestWithParam<UseCase> {};

TEST_P(ShieldCharges, EachWrongTouchUsesOneChargeAfterItsBlinkAndTheNextEndsTheRun) {
    const UseCase& u = GetParam();
    PowerRun run(u.cost, u.level);
    run.tap_button(1);
    ASSERT_EQ(run.st().poder, 1);
    ASSERT_EQ(run.countdown()->texto, u.lasts);
    // The counter is read before the first touch, so the later check measures just the touches
    // made here: three charges must add 3.
    const double deaths = run.saved_encoded("kova", "muertes");
    // The variable is the number shown before the touch. At level 20 it is 2, then 1; the pass
    // with 1 must remove the countdown and end the power instead of showing 0.
    for (int charge = u.lasts; charge >= 1; --charge) {
        SCOPED_TRACE("charges left " + std::to_string(charge));
        wrong_touch(run);
        ASSERT_NE(run.animal(), nullptr) << "the shield holds";
        // The blink may be in either of its looks in this frame, so one sign of it is enough.
        EXPECT_TRUE(run.animal()->damaged || run.animal()->alpha == 0.5);
        // With the step that follows, this pins the charge to one frame: still unspent after 92,
        // spent after 93.
        run.step(92);
        ASSERT_EQ(run.st().poder, 1) << "92 frames after the contact the blink still runs";
        ASSERT_NE(run.countdown(), nullptr);
        EXPECT_EQ(run.countdown()->texto, charge);
        run.step();  // 93 frames after the last frame of contact
        if (charge > 1) {
            ASSERT_NE(run.countdown(), nullptr);
            EXPECT_EQ(run.countdown()->texto, charge - 1);
            EXPECT_EQ(run.st().poder, 1);
            EXPECT_EQ(run.animal()->alpha, 1);
        } else {
            EXPECT_EQ(run.countdown(), nullptr);
            EXPECT_EQ(run.st().poder, 0);
            EXPECT_FALSE(run.icon()->visible);
        }
        EXPECT_FALSE(run.animal()->damaged);
    }
    EXPECT_EQ(run.saved_encoded("kova", "muertes"), deaths + u.lasts) << "one frame of contact each";
    EXPECT_EQ(run.look(1), 2) << "a used button stays unavailable";
    wrong_touch(run);
    EXPECT_EQ(run.animal(), nullptr) << "without the shield a wrong touch ends the run";
}

INSTANTIATE_TEST_SUITE_P(TableC, ShieldCharges,
                         ::testing::Values(UseCase{0, 1, 5, 1}, UseCase{20, 1, 10, 2}, UseCase{40, 1, 20, 3}));

// The parameterised tests run under the name TableC/ShieldCharges, so this plain test can share
// the suite name.
TEST(ShieldCharges, TouchesDuringOneBlinkHoldItAndUseOneCharge) {
    PowerRun run(10, 20);  // two charges
    run.tap_button(1);
    // A pass takes 4 frames, one of contact and 3 without, so each new touch comes long before the
    // 93 frames a blink needs. If every touch cost a charge, two would be gone at once and the run
    // would end.
    for (int i = 0; i < 10; ++i) {
        wrong_touch(run);
        run.step(3);
    }
    run.step(93);
    ASSERT_NE(run.countdown(), nullptr);
    EXPECT_EQ(run.countdown()->texto, 1);
    EXPECT_EQ(run.st().poder, 1);
}

// --- Power 4 --------------------------------------------------------------------------------

TEST(ColourPower, TakesTheBlocksOnScreenInTheFrameItIsUsed) {
    // Exactly the cost of power 4 at level 0.
    PowerRun run(6);
    const int colour = run.colour();
    // Handles are kept instead of references because the blocks are looked up again after the
    // scene has stepped. Each lookup is used directly, so all six blocks must still exist in both
    // checked frames.
    std::vector<engine::Handle> blocks;
    for (int i = 0; i < 3; ++i) {
        auto& a = run.eng().create<run::AEsquivar>(60 + 40 * i, 150);
        a.end_path();
        // The three blocks take the three colours the animal does not have: with colour 2 the
        // frames are 3, 0 and 1.
        a.frame = (colour + 1 + i) % 4 == colour ? (colour + 1) % 4 : (colour + 1 + i) % 4;
        blocks.push_back(a.handle());
        auto& b = run.eng().create<run::AEsquivar2>(300 + 40 * i, 150);
        b.end_path();
        b.frame = (colour + 1) % 4;
        blocks.push_back(b.handle());
    }
    const engine::Entity& button = run.button(4);
    // The press and release are sent by hand, not through tap_button, so that the blocks can be
    // checked between them. The press alone must recolour nothing.
    run.press(button.x, button.y);
    run.step();
    for (engine::Handle h : blocks) ASSERT_NE(run.eng().get(h)->frame_index(), colour) << "not yet";
    run.release(button.x, button.y);
    run.step();
    ASSERT_EQ(run.st().poder, 4);
    for (engine::Handle h : blocks) EXPECT_EQ(run.eng().get(h)->frame_index(), colour);
}

// --- Availability ---------------------------------------------------------------------------

TEST(Availability, EveryButtonWaitsForItsFirstCheck) {
    testing::RunScene fresh(1, testing::power_save(state::encode_number(100), 0));
    // The fixture has stepped the run until the animal stands; build it again and watch the start.
    fresh.eng().restart_scene();
    fresh.step();  // the run is built again at the end of this frame
    // 100 omniblocks cover every cost at level 0, so the 2 seen at 0, 1 and 2 frames after the
    // rebuild comes from the check not having run. The third step brings all four buttons to 0.
    for (int k = 0; k < 3; ++k) {
        for (int n = 1; n <= 4; ++n) ASSERT_EQ(powers::button(fresh.ctx(), n)->frame_index(), 2) << k;
        fresh.step();
    }
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(powers::button(fresh.ctx(), n)->frame_index(), 0) << n;
}

struct EdgeCase {
    int power;
    int cost;  // at level 0
};

class ExactCost : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ExactCost, IsEnoughAndOneLessIsNot) {
    const EdgeCase& e = GetParam();
    {
        // Each half has its own scope, so the first run is gone before the second is built from
        // another save. For power 3 the balances are 6, which leaves 0, and 5, which stays 5.
        PowerRun run(e.cost);
        EXPECT_EQ(run.look(e.power), 0);
        run.tap_button(e.power);
        EXPECT_EQ(run.st().poder, e.power);
        EXPECT_EQ(run.st().pomni, 0);
    }
    {
        PowerRun run(e.cost - 1);
        EXPECT_EQ(run.look(e.power), 2);
        run.tap_button(e.power);
        EXPECT_EQ(run.st().poder, 0) << "an unavailable button ignores the tap";
        EXPECT_EQ(run.st().pomni, e.cost - 1);
        EXPECT_EQ(run.look(e.power), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(TableB, ExactCost,
                         ::testing::Values(EdgeCase{1, 5}, EdgeCase{2, 5}, EdgeCase{3, 6}, EdgeCase{4, 6}));

TEST(Availability, AnOmniblockPickupMakesAButtonAffordableAfterItsCheck) {
    PowerRun run(5);  // powers 1 and 2 cost 5, 3 and 4 cost 6
    ASSERT_EQ(run.look(3), 2);
    ASSERT_EQ(run.look(4), 2);
    run.on_animal<run::AEsquivar3>();
    run.step();
    // The pickup is worth one omniblock, 5 + 1 = 6, and is counted in the frame of contact; the
    // buttons follow later.
    ASSERT_EQ(run.st().pomni, 6);
    run.step(2);
    EXPECT_EQ(run.look(3), 2) << "the check comes 3 frames after the pickup";
    run.step();
    EXPECT_EQ(run.look(3), 0);
    EXPECT_EQ(run.look(4), 2) << "the colour power checks a frame later";
    run.step();
    EXPECT_EQ(run.look(4), 0);
}

TEST(Availability, PickupsDuringAPowerMakeNoButtonAvailableTheEndDoes) {
    PowerRun run(5);
    run.tap_button(2);  // 2 ticks; pomni 0
    // Six passes of 5 frames take 30, well inside the 152 that power 2 holds at level 0. The
    // balance climbs from 0 to 6, enough for any button, so price cannot be what keeps them at 2.
    for (int i = 0; i < 6; ++i) {
        run.on_animal<run::AEsquivar3>();
        run.step(5);
    }
    ASSERT_EQ(run.st().pomni, 6);
    ASSERT_EQ(run.st().poder, 2);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(run.look(n), 2) << n;
    // About 122 frames of the power remain. The limit of 400 lets a power that never ends fail the
    // next check instead of hanging the test.
    for (int i = 0; i < 400 && run.st().poder != 0; ++i) run.step();
    ASSERT_EQ(run.st().poder, 0);
    EXPECT_EQ(run.look(1), 0);
    EXPECT_EQ(run.look(2), 2) << "used in this run";
    EXPECT_EQ(run.look(3), 0);
    EXPECT_EQ(run.look(4), 0);
    // More pickups later leave the used one unavailable for the rest of the run.
    run.on_animal<run::AEsquivar3>();
    // Six frames leave room for the checks, which come 3 or 4 frames after a pickup. With 7
    // omniblocks button 2 would be affordable, so its 2 comes from having been used.
    run.step(6);
    EXPECT_EQ(run.look(2), 2);
    EXPECT_EQ(run.look(1), 0);
}

// --- Presses and releases -------------------------------------------------------------------

TEST(Taps, APressSlidOffAndReleasedElsewhereSpendsNothing) {
    PowerRun run(20);
    const engine::Entity& b = run.button(3);
    run.press(b.x, b.y);
    run.step();
    // The press shows on the button at once, but payment waits for a release over it. Sliding off
    // must bring the frame back to 0.
    EXPECT_EQ(run.look(3), 1);
    run.move(240, 200);
    run.step();
    run.release(240, 200);
    run.step();
    EXPECT_EQ(run.look(3), 0);
    EXPECT_EQ(run.st().poder, 0);
    EXPECT_EQ(run.st().pomni, 20);
    EXPECT_EQ(run.saved("pixeles", "omni"), state::encode_number(20)) << "the save is as it was";
    EXPECT_EQ(run.countdown(), nullptr);
    EXPECT_FALSE(run.icon()->visible);
}

TEST(Taps, AReleaseWithoutAPressDoesNothing) {
    PowerRun run(20);
    const engine::Entity& b = run.button(2);
    run.release(b.x, b.y);
    run.step();
    EXPECT_EQ(run.st().poder, 0);
    EXPECT_EQ(run.st().pomni, 20);
    EXPECT_EQ(run.look(2), 0);
}

// Unlike the test before it, there is a press here, but on the scene. The button must remember
// that the press was its own, not just that one happened.
TEST(Taps, AReleaseOnAButtonWhosePressBeganElsewhereDoesNothing) {
    PowerRun run(20);
    const engine::Entity& b = run.button(2);
    run.press(240, 200);
    run.step();
    run.release(b.x, b.y);
    run.step();
    EXPECT_EQ(run.st().poder, 0);
    EXPECT_EQ(run.st().pomni, 20);
}

TEST(Taps, PressAndReleasesInOneFrameUseThePowerOnce) {
    PowerRun run(20);
    const engine::Entity& b = run.button(1);
    // Both pairs are queued before a single step, so the button meets two complete taps in one
    // frame. Paying twice would leave 20 - 10 = 10 instead of 15.
    run.press(b.x, b.y);
    run.release(b.x, b.y);
    run.press(b.x, b.y);
    run.release(b.x, b.y);
    run.step();
    EXPECT_EQ(run.st().poder, 1);
    EXPECT_EQ(run.st().pomni, 15);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), 15);
    EXPECT_EQ(run.eng().count("dibujar_textopoder"), 1);
    EXPECT_EQ(run.eng().count("dibujar_puntajeconcuadros"), 1);
    // A second tap on another button while the power is in use does nothing either.
    run.tap_button(2);
    // The 15 left would pay for power 2, which costs 5, so it is the power in use that refuses the
    // tap.
    EXPECT_EQ(run.st().poder, 1);
    EXPECT_EQ(run.st().pomni, 15);
}

TEST(Taps, APressOnAnyPowerButtonDoesNotJump) {
    // With no omniblocks every button is unavailable, and even then a tap on one must not reach
    // the animal.
    PowerRun run(0);
    for (int n = 1; n <= 4; ++n) {
        run.tap_button(n);
        EXPECT_EQ(run.animal()->doblesalto, 0) << "button " << n;
    }
    // The same kind of tap away from the buttons must raise doblesalto, which shows that the zeros
    // above were not due to an animal unable to jump.
    run.tap(240, 500);
    EXPECT_EQ(run.animal()->doblesalto, 1) << "elsewhere the animal jumps";
}

// --- Damaged balances -----------------------------------------------------------------------

struct DamagedCase {
    const char* name;
    // It goes into the save unchanged, through the PowerRun constructor that takes a string, so it
    // need not be a valid encoded number.
    std::string stored;  // the stored text of "pixeles"/"omni"
    bool affordable;
};

class DamagedBalance : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedBalance, GivesAWorkingRunAndNoPowerWithoutATap) {
    const DamagedCase& d = GetParam();
    PowerRun run(d.stored);
    // The expected values are built from the balance the run actually loaded, whatever it made of
    // the stored text.
    const double before = run.st().pomni;
    run.step(10);
    EXPECT_EQ(run.st().poder, 0);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(run.look(n), d.affordable ? 0 : 2) << n;
    run.tap_button(2);
    if (!d.affordable) {
        EXPECT_EQ(run.st().poder, 0);
        // The raw text is compared, so loading a damaged balance must not rewrite it, not even as
        // a tidy zero.
        EXPECT_EQ(run.saved("pixeles", "omni"), d.stored) << "a key the player did not touch stays";
        return;
    }
    EXPECT_EQ(run.st().poder, 2);
    EXPECT_EQ(run.st().pomni, before - 5);
    EXPECT_EQ(run.saved_encoded("pixeles", "omni"), before - 5);
}

// The last argument names each case after its row. GoogleTest accepts just letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    Saves, DamagedBalance,
    ::testing::Values(DamagedCase{"negative", state::encode_number(-50), false},
                      DamagedCase{"text", "not a number", false},
                      DamagedCase{"base64_of_text", store::base64_encode("abc"), false},
                      DamagedCase{"huge", state::encode_number(1e300), true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The end of a run and the powers screen -------------------------------------------------

TEST(EndOfRun, TakesTheIconAndCountdownAndLeavesEveryButtonUnavailable) {
    // After power 3 is paid 34 remain, enough for any power at level 0, so the buttons are held at
    // 2 by the end of the run and not by their price.
    PowerRun run(40);
    run.tap_button(3);
    ASSERT_NE(run.countdown(), nullptr);
    run.step(10);
    run::kill(run.ctx(), *run.animal());
    // The wait stops as soon as goto_menu exists and gives up after 300 frames, so a scene that
    // never reaches it cannot hang the test.
    for (int i = 0; i < 300 && !run.eng().exists("goto_menu"); ++i) run.step();
    EXPECT_FALSE(run.eng().exists("icopoderes"));
    EXPECT_FALSE(run.eng().exists("dibujar_textopoder"));
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(run.look(n), 2) << n;
    // Power 3 would have run for 7 * 30 + 92 = 302 frames. Waiting 600 goes past the moment when
    // its normal end would have given the buttons back.
    run.step(600);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(run.look(n), 2) << "and stays so: " << n;
}

TEST(EndOfRun, ACheckStillPendingAtTheDeathBringsNoButtonBack) {
    PowerRun run(5);  // powers 3 and 4 cost 6
    run.on_animal<run::AEsquivar3>();
    run.step();  // the pickup: every button checks again in 3 or 4 frames
    ASSERT_EQ(run.st().pomni, 6);
    // The death falls between the pickup and the checks it set off. Ten more frames take the run
    // past them, and with 6 omniblocks each would find its button affordable.
    run::kill(run.ctx(), *run.animal());
    run.step(10);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(run.look(n), 2) << n;
    const engine::Entity& b = run.button(3);
    run.tap(b.x, b.y);
    EXPECT_EQ(run.st().poder, 0);
    EXPECT_EQ(run.st().pomni, 6);
}

TEST(PowersScreen, TheButtonsAreTheIconsOnly) {
    // At level 40 no power costs more than 30, so a balance of 100 could pay for any of them. A
    // tap that does nothing here is not being refused for lack of omniblocks.
    testing::GameRun run("p_room", 1, testing::power_save(state::encode_number(100), 40));
    run.step();
    const double omni = run.st().pomni;
    // The screen's own icons, one at the head of each power's row.
    std::vector<engine::Entity*> icons;
    for (int n = 1; n <= 4; ++n) {
        engine::Entity* e = run.eng().first("poder_" + std::to_string(n));
        ASSERT_NE(e, nullptr) << n;
        icons.push_back(e);
    }
    // Each pass checks all four icons and then taps one, in the order 1, 2, 3, 4, 1, 2. A change
    // caused by a tap is thus seen in the next pass, and any spending in the checks after the
    // loop.
    for (int k = 0; k < 6; ++k) {
        for (int n = 1; n <= 4; ++n) {
            engine::Entity* e = icons[static_cast<std::size_t>(n - 1)];
            ASSERT_EQ(e->sprite, assets::sprite("icopoderes"));
            ASSERT_EQ(e->frame_index(), n - 1);
            ASSERT_EQ(e->frame_speed, 0);
        }
        const engine::Entity* e = icons[static_cast<std::size_t>(k % 4)];
        run.tap(e->x, e->y);
    }
    EXPECT_EQ(run.st().poder, 0);
    EXPECT_EQ(run.st().pomni, omni);
    EXPECT_EQ(run.saved("pixeles", "omni"), state::encode_number(100));
}

}  // namespace
}  // namespace orb
