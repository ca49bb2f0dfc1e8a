// The frontends' frame clock: 60 game frames a second whatever the display's rate, a capped
// catch-up after a stall, and no burst after a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/frame_clock.hpp"

namespace {

using orb::app::FrameClock;

// Steps for `n` refreshes of `period_ms`, early and late by `jitter_ms` in turn, from `t`.
std::vector<int> refreshes(FrameClock& clock, double& t, int n, double period_ms, double jitter_ms = 0) {
    std::vector<int> steps;
    for (int i = 0; i < n; ++i) {
        t += period_ms + (i % 2 ? jitter_ms : -jitter_ms);
        steps.push_back(clock.advance(t));
    }
    return steps;
}

int sum(const std::vector<int>& v) {
    int s = 0;
    for (const int x : v) s += x;
    return s;
}

struct Rate {
    double hz;
    double jitter_ms;
    int each;  // frames every refresh, where the rate divides 60 evenly; 0 otherwise
};

class FrameClockRates : public ::testing::TestWithParam<Rate> {};

TEST_P(FrameClockRates, SixtyGameFramesForEverySecondOfWallTime) {
    const Rate r = GetParam();
    FrameClock clock;
    // A desktop's performance counter starts far from zero: the clock only sees differences.
    double t = 3.6e9;
    EXPECT_EQ(clock.advance(t), 1) << "the first refresh steps a frame at once";
    const int seconds = 10;
    const auto steps = refreshes(clock, t, static_cast<int>(std::lround(seconds * r.hz)), 1000.0 / r.hz, r.jitter_ms);
    EXPECT_NEAR(sum(steps), 60 * seconds, 1);
    const int most = static_cast<int>(std::ceil(60.0 / r.hz));
    EXPECT_LE(*std::max_element(steps.begin(), steps.end()), most);
    if (r.each) {
        for (std::size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], r.each) << "refresh " << i;
    }
}

// The frame stepped at once starts the game's frames: from then on, by every refresh, the
// game has stepped that one and then as many as whole frames have passed, within half a
// frame (the nearest whole number), so starting at once costs the pace nothing.
TEST_P(FrameClockRates, TheFirstFrameIsSteppedAtOnceAndTheRestFallOnWholeFramesFromIt) {
    const Rate r = GetParam();
    FrameClock clock;
    const double start = 3.6e9 + 5.3;
    ASSERT_EQ(clock.advance(start), 1);
    int total = 1;
    double t = start;
    const double period = 1000.0 / r.hz;
    for (int i = 0; i < static_cast<int>(std::lround(5 * r.hz)); ++i) {
        t += period + (i % 2 ? r.jitter_ms : -r.jitter_ms);
        total += clock.advance(t);
        const double owed = 1 + (t - start) / FrameClock::kFrameMs;
        ASSERT_LE(std::fabs(total - owed), 0.5 + 1e-6) << "refresh " << i << " at " << t - start << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, FrameClockRates,
                         ::testing::Values(Rate{30, 0, 2}, Rate{30, 1.0, 2}, Rate{45, 0, 0}, Rate{50, 0.5, 0},
                                           Rate{60, 0, 1}, Rate{60, 1.5, 1}, Rate{72, 0, 0}, Rate{75, 0.5, 0},
                                           Rate{90, 0, 0}, Rate{100, 0, 0}, Rate{120, 0.5, 0}, Rate{144, 0, 0},
                                           Rate{144, 0.4, 0}, Rate{240, 0.3, 0}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.hz)) + "Hz_jitter" +
                                    std::to_string(static_cast<int>(info.param.jitter_ms * 10));
                         });

// A display's refreshes on a steady grid, each timestamp off the grid by a random jitter
// (vsync timestamps on phones wander by a millisecond or two around the true refresh).
enum class Jitter { Gauss1, Gauss2, Uniform3 };

struct Display {
    double hz;
    Jitter jitter;
};

std::string name_of(Jitter j) {
    return j == Jitter::Gauss1 ? "sigma1ms" : j == Jitter::Gauss2 ? "sigma2ms" : "uniform3ms";
}

class FrameClockJitter : public ::testing::TestWithParam<Display> {};

// On a display at (or a hair off) 60 Hz every refresh should step exactly one frame: a
// refresh with none and the next with two is a visible stutter. Twenty starting phases (where
// the first refresh falls on the desktop's clock, and a seed of its own for each) for every
// kind of jitter; at most 1% of refreshes may be off by a step.
TEST_P(FrameClockJitter, StepsExactlyOneFramePerRefreshNearSixtyHertz) {
    const Display d = GetParam();
    const int kRefreshes = 1800;  // half a minute
    const double period = 1000.0 / d.hz;
    for (int phase = 0; phase < 20; ++phase) {
        std::mt19937 gen(1234u + static_cast<unsigned>(phase) * 7919u + static_cast<unsigned>(d.jitter));
        std::normal_distribution<double> gauss(0.0, d.jitter == Jitter::Gauss1 ? 1.0 : 2.0);
        std::uniform_real_distribution<double> uniform(-3.0, 3.0);
        auto noise = [&] { return d.jitter == Jitter::Uniform3 ? uniform(gen) : gauss(gen); };
        FrameClock clock;
        const double start = 3.6e9 + phase * period / 20;
        clock.advance(start + noise());
        int off = 0, total = 0;
        for (int i = 1; i <= kRefreshes; ++i) {
            const int steps = clock.advance(start + i * period + noise());
            off += steps != 1;
            total += steps;
        }
        EXPECT_LE(off, kRefreshes / 100) << "phase " << phase << ": " << off << " of " << kRefreshes
                                         << " refreshes stepped other than one frame";
        // Locked to the display, the game runs at its rate: a hair off 60 at most.
        EXPECT_NEAR(total, kRefreshes * 60.0 / d.hz, kRefreshes * 0.0025 + 2) << "phase " << phase;
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, FrameClockJitter,
                         ::testing::Values(Display{60, Jitter::Gauss1}, Display{60, Jitter::Gauss2},
                                           Display{60, Jitter::Uniform3}, Display{59.94, Jitter::Gauss1},
                                           Display{59.94, Jitter::Gauss2}, Display{60.06, Jitter::Uniform3}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.hz * 100)) + "cHz_" +
                                    name_of(info.param.jitter);
                         });

// Jitter on the other rates never costs their pace: 60 game frames a second, whatever the
// rate and whatever the jitter.
TEST(FrameClock, JitterNeverChangesThePaceOfOtherRates) {
    for (const double hz : {30.0, 40.0, 50.0, 55.0, 57.0, 63.0, 72.0, 90.0, 120.0, 144.0}) {
        std::mt19937 gen(static_cast<unsigned>(hz * 10));
        std::normal_distribution<double> gauss(0.0, 1.5);
        FrameClock clock;
        const double period = 1000.0 / hz;
        clock.advance(0);
        const int seconds = 20;
        int total = 0;
        const int n = static_cast<int>(std::lround(seconds * hz));
        for (int i = 1; i <= n; ++i) total += clock.advance(i * period + gauss(gen));
        EXPECT_NEAR(total, 60 * seconds, 2) << hz << " Hz";
    }
}

TEST(FrameClock, AHitchIsCaughtUpByAFewFramesAndTheRestOfItsBacklogIsDropped) {
    FrameClock clock;
    double t = 0;
    clock.advance(t);
    refreshes(clock, t, 60, FrameClock::kFrameMs);
    // A 50 ms refresh (three frames' time) is caught up at once.
    t += 50;
    EXPECT_EQ(clock.advance(t), 3);
    // 200 ms (a dragged window, a slow disk) owes 12 frames: a few are played, the rest dropped.
    t += 200;
    EXPECT_EQ(clock.advance(t), FrameClock::kMaxBurst);
    // The next refreshes are at the normal pace again: nothing of the hitch is left over.
    EXPECT_EQ(refreshes(clock, t, 30, FrameClock::kFrameMs), std::vector<int>(30, 1));
}

TEST(FrameClock, ADisplayThatStopsPlaysNothingOfTheGap) {
    FrameClock clock;
    double t = 0;
    clock.advance(t);
    refreshes(clock, t, 60, FrameClock::kFrameMs);
    // Minimised, a browser still refreshes now and then: each gap plays nothing.
    int played = 0;
    for (int i = 0; i < 8; ++i) {
        t += 260 + 100 * (i % 3);
        played += clock.advance(t);
    }
    EXPECT_EQ(played, 0);
    EXPECT_EQ(refreshes(clock, t, 3, FrameClock::kFrameMs), (std::vector<int>{1, 1, 1}));
}

TEST(FrameClock, AfterAResetTheTimeAwayIsNeverPlayed) {
    FrameClock clock;
    double t = 0;
    clock.advance(t);
    refreshes(clock, t, 31, FrameClock::kFrameMs);
    clock.reset();  // hidden or minimised
    t += 60000;     // a minute away
    // The player is back: the game goes on at once, by one frame, not by the minute.
    EXPECT_EQ(clock.advance(t), 1) << "the first refresh back steps one frame at once";
    EXPECT_EQ(refreshes(clock, t, 3, FrameClock::kFrameMs), (std::vector<int>{1, 1, 1}));
    // Nor is what was left over of a frame before going away: from the return on, the
    // frames fall on whole frames from it.
    t += FrameClock::kFrameMs * 0.45;
    EXPECT_EQ(clock.advance(t), 0);
    clock.reset();
    t += 5000;
    EXPECT_EQ(clock.advance(t), 1);
    t += FrameClock::kFrameMs * 0.3;
    EXPECT_EQ(clock.advance(t), 0) << "a leftover from before the reset was played";
    t += FrameClock::kFrameMs * 0.7;
    EXPECT_EQ(clock.advance(t), 1);
}

TEST(FrameClock, AFrameTheFrontendSteppedItselfIsNeverSteppedAgain) {
    FrameClock clock;
    const double start = 2000;
    clock.started(start);  // the first picture drawn before the first refresh
    EXPECT_EQ(clock.advance(start + 3), 0) << "a refresh right after it owes nothing yet";
    double t = start + 3;
    EXPECT_EQ(clock.advance(t += FrameClock::kFrameMs - 3), 1);
    EXPECT_EQ(refreshes(clock, t, 30, FrameClock::kFrameMs), std::vector<int>(30, 1));
    // Back from a reset, the clock steps at once again.
    clock.reset();
    EXPECT_EQ(clock.advance(t += 1000), 1);
}

TEST(FrameClock, TimeThatRunsBackwardsStepsNothing) {
    FrameClock clock;
    double t = 1000;
    clock.advance(t);
    EXPECT_EQ(clock.advance(t - 500), 0);
    // From the earlier timestamp on it counts normally.
    t -= 500;
    EXPECT_EQ(sum(refreshes(clock, t, 60, FrameClock::kFrameMs)), 60);
}

}  // namespace
