// The run's feel: the bursts, rings, flashes and shakes are drawing only (a run plays the
// same with them on or off), and each one comes at its moment; the haptic pulses follow
// their setting.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "game/state_json.hpp"
#include "platform/store/base64.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/hud/efecto.hpp"
#include "run/run_fixture.hpp"
#include "state/save_keys.hpp"

namespace orb {
namespace {

using testing::GameRun;
using testing::RunScene;

// --- Determinism ------------------------------------------------------------------------------

// Plays the same seed and the same random taps and swipes twice, with the effects on and
// off, and compares the state (and the save) every 50 frames.
class EffectsChangeNothing : public ::testing::TestWithParam<int> {};

TEST_P(EffectsChangeNothing, SameStateAndSaveOverThousandsOfFrames) {
    const int which = GetParam();
    const std::string save = "[exp]\ntot=\"" + store::base64_encode(std::to_string(20788 * which)) +
                             "\"\ntom=1\n[pixeles]\nomni=\"" + store::base64_encode("300") + "\"\n";
    GameRun with("r_inicio", static_cast<std::uint64_t>(700 + which), save);
    GameRun without("r_inicio", static_cast<std::uint64_t>(700 + which), save);
    without.ctx().effects = false;
    std::mt19937 gen(static_cast<unsigned>(which));
    std::uniform_real_distribution<double> xs(0, 480), ys(0, 800);
    int effects_seen = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        // Mostly still taps (jumps) and swipes down, now and then a press anywhere.
        const unsigned r = gen() % 12;
        const double x = xs(gen), y = ys(gen), dy = (gen() % 2) ? 60 : 0;
        for (GameRun* run : {&with, &without}) {
            if (r == 0) run->press(x, y);
            if (r == 1) run->move(x, y + dy);
            if (r == 2) run->release(x, y + dy);
            run->step();
            if (!run->eng().exists("personaje") && run->scene() == "r_inicio" && frame % 40 == 0)
                run->eng().restart_scene();
        }
        effects_seen += with.eng().count("efecto");
        ASSERT_EQ(without.eng().count("efecto"), 0);
        if (frame % 50 == 0 || frame == 3999) {
            ASSERT_TRUE(state_json(*with.game) == state_json(*without.game)) << "the state at frame " << frame;
            ASSERT_TRUE(with.storage.text() == without.storage.text()) << "the save at frame " << frame;
        }
    }
    EXPECT_GT(effects_seen, 0) << "the effects were on in one of the two";
}

INSTANTIATE_TEST_SUITE_P(Seeds, EffectsChangeNothing, ::testing::Range(0, 4));

// --- Each effect at its moment -------------------------------------------------------------

int effects_of(RunScene& run, run::Efecto::Look look) {
    int n = 0;
    for (const run::Efecto* e : run.eng().all<run::Efecto>()) n += e->look == look;
    return n;
}

TEST(Effects, ACatchBurstsInTheBlocksColour) {
    RunScene run;
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = run.colour();
    run.step();
    ASSERT_EQ(effects_of(run, run::Efecto::Look::Burst), 1);
    EXPECT_EQ(run.eng().first<run::Efecto>()->color, run::Efecto::colour_of(run.colour()));
    run.step(run::Efecto::kBurstFrames + 1);
    EXPECT_EQ(run.eng().count("efecto"), 0) << "the burst is short-lived";
}

TEST(Effects, AColourChangeRingsInTheNewColourAndPulses) {
    RunScene run;
    run.step(run::Efecto::kRingFrames + 1);  // the first landing's ring is over
    run.device.pulses.clear();
    run.tap(240, 400);
    bool rang = false;
    for (int i = 0; i < 90 && !rang; ++i) {
        run.step();
        for (const run::Efecto* e : run.eng().all<run::Efecto>())
            if (e->look == run::Efecto::Look::Ring) {
                rang = true;
                EXPECT_EQ(e->color, run::Efecto::colour_of(run.colour()));
            }
    }
    ASSERT_TRUE(rang);
    ASSERT_EQ(run.device.pulses.size(), 1u);
    EXPECT_EQ(run.device.pulses[0], run::Efecto::kColourPulse);
}

TEST(Effects, ADeathFlashesShakesThePictureAndPulses) {
    RunScene run;
    run.device.pulses.clear();
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    run.step();
    ASSERT_EQ(run.animal(), nullptr);
    EXPECT_EQ(effects_of(run, run::Efecto::Look::Flash), 1);
    EXPECT_EQ(effects_of(run, run::Efecto::Look::Shake), 1);
    double widest = 0;
    int moved = 0;
    for (int i = 0; i < run::Efecto::kShakeFrames + 2; ++i) {
        run.step();
        widest = std::max(widest, std::abs(run.ctx().picture_shake));
        // The view that maps touches stays put: only what is drawn moves.
        ASSERT_EQ(run.eng().view_y, 0) << "frame " << i << " after the death";
        if (run.ctx().picture_shake != 0) {
            const double shake = run.ctx().picture_shake;
            render::Canvas still;
            run.ctx().picture_shake = 0;
            run.game->draw(still);
            run.ctx().picture_shake = shake;
            moved += std::memcmp(still.rgba(), run.canvas.rgba(), render::Canvas::kWidth * render::Canvas::kHeight * 4) != 0;
        }
    }
    EXPECT_GT(widest, 12) << "stronger than a landing's shake";
    EXPECT_GT(moved, 0) << "the shake shows in the picture";
    EXPECT_EQ(run.ctx().picture_shake, 0) << "the picture comes to rest";
    ASSERT_FALSE(run.device.pulses.empty());
    EXPECT_EQ(run.device.pulses.front(), run::Efecto::kDeathPulse);
}

// A scene ends without its entities' destroy events: neither shake may outlive it.
TEST(Effects, AShakeCutShortByARestartLeavesNoOffset) {
    RunScene run;
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    run.step(3);
    ASSERT_NE(run.ctx().picture_shake, 0);
    run.ctx().view_shake = 7;  // as if a landing's shake were under way
    run.eng().restart_scene();
    run.step();
    EXPECT_EQ(run.ctx().picture_shake, 0);
    EXPECT_EQ(run.ctx().view_shake, 0);
}

// A tap in the frames after a death lands where the finger is, shake or no shake: the same
// input gives the same state and save with the effects on, off, or stilled for a player who
// asked for less motion. The tap here is a hair under the sound button, where a shaken view
// once put it on the button.
TEST(Effects, TapsAfterADeathLandWhereTheFingerIsWhateverTheShake) {
    for (int after = 1; after <= run::Efecto::kShakeFrames; ++after) {
        SCOPED_TRACE("a tap " + std::to_string(after) + " frames after the death");
        RunScene on(5), off(5), still(5);
        off.ctx().effects = false;
        still.game->set_reduced_motion(true);
        const bool sound = on.st().sonido;
        double tap_x = 0, tap_y = 0;
        for (RunScene* run : {&on, &off, &still}) {
            const engine::Box button = *run->eng().first("sonido")->bbox();
            tap_x = (button.left + button.right) / 2;
            tap_y = button.bottom + 3 - run->eng().view_y;
            auto& b = run->on_animal<run::AEsquivar>();
            b.frame = (run->colour() + 1) % 4;
            run->step(after);
            run->tap(tap_x, tap_y);
            run->step(60);
        }
        EXPECT_EQ(on.st().sonido, sound) << "the tap missed the button";
        EXPECT_TRUE(state_json(*on.game) == state_json(*off.game)) << "the state with the effects off";
        EXPECT_TRUE(state_json(*on.game) == state_json(*still.game)) << "the state with less motion";
        EXPECT_TRUE(on.storage.text() == off.storage.text()) << "the save with the effects off";
        EXPECT_TRUE(on.storage.text() == still.storage.text()) << "the save with less motion";
    }
}

// Neither the rules' generator nor the shared visual one: the effects have their own, so an
// effect switched off shifts no draw that shows in the state.
TEST(Effects, DrawOnlyOnTheirOwnGenerator) {
    RunScene run;
    const engine::Rng rules = run.ctx().rng, visual = run.ctx().fx, looks = run.ctx().looks;
    run::Efecto::burst(run.ctx(), 100, 100, 2);
    run::Efecto::ring(run.ctx(), 100, 100, 2);
    run::Efecto::flash_and_shake(run.ctx());
    for (int i = 0; i < 20; ++i)
        for (run::Efecto* e : run.eng().all<run::Efecto>()) e->on_step(run.ctx());
    engine::Rng a = rules, b = run.ctx().rng, c = visual, d = run.ctx().fx, e = looks, f = run.ctx().looks;
    EXPECT_EQ(a.next(), b.next());
    EXPECT_EQ(c.next(), d.next());
    EXPECT_NE(e.next(), f.next()) << "they drew on their own";
}

// --- Haptics follow their setting -----------------------------------------------------------

struct HapticsCase {
    const char* save;  // the [conf] section
    bool pulses;
};

class Haptics : public ::testing::TestWithParam<HapticsCase> {};

TEST_P(Haptics, PulseOnADeathOnlyWhileOn) {
    RunScene run(1, std::string(GetParam().save));
    run.device.pulses.clear();
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    run.step();
    EXPECT_EQ(!run.device.pulses.empty(), GetParam().pulses);
}

INSTANTIATE_TEST_SUITE_P(Settings, Haptics,
                         ::testing::Values(HapticsCase{"", true}, HapticsCase{"[conf]\nvibracion=1\n", true},
                                           HapticsCase{"[conf]\nvibracion=0\n", false},
                                           HapticsCase{"[conf]\nsonido=1\n", true}));

TEST(Haptics, TheKeyIsItsOwn) {
    int same = 0;
    for (const state::SaveKey& k : state::keys::kAll)
        same += k.section == state::keys::kVibration.section && k.key == state::keys::kVibration.key;
    EXPECT_EQ(same, 1) << "no other key shares its place";
    for (const state::SaveKeyFamily& f : state::keys::kAllFamilies)
        EXPECT_NE(f.section, state::keys::kVibration.section);
    EXPECT_EQ(state::keys::kVibration.fallback, 1) << "on by default";
}

}  // namespace
}  // namespace orb
