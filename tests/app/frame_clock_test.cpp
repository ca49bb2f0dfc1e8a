// The frontends' frame clock: 60 game frames a second whatever the display's rate, a capped
// catch-up after a stall, and no burst after a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    EXPECT_EQ(clock.advance(t), 0) << "the first refresh only sets the starting point";
    const int seconds = 10;
    const auto steps = refreshes(clock, t, static_cast<int>(std::lround(seconds * r.hz)), 1000.0 / r.hz, r.jitter_ms);
    EXPECT_NEAR(sum(steps), 60 * seconds, 1);
    const int most = static_cast<int>(std::ceil(60.0 / r.hz));
    EXPECT_LE(*std::max_element(steps.begin(), steps.end()), most);
    if (r.each) {
        for (std::size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], r.each) << "refresh " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, FrameClockRates,
                         ::testing::Values(Rate{30, 0, 2}, Rate{30, 1.0, 2}, Rate{60, 0, 1}, Rate{60, 1.5, 1},
                                           Rate{90, 0, 0}, Rate{120, 0.5, 0}, Rate{144, 0, 0},
                                           Rate{144, 0.4, 0}, Rate{240, 0.3, 0}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.hz)) + "Hz_jitter" +
                                    std::to_string(static_cast<int>(info.param.jitter_ms * 10));
                         });

TEST(FrameClock, AStallIsCaughtUpByAFewFramesAndTheRestOfItsBacklogIsDropped) {
    FrameClock clock;
    double t = 0;
    clock.advance(t);
    refreshes(clock, t, 60, FrameClock::kFrameMs);
    // Half a second without a refresh (a dragged window, a slow disk) owes 30 frames.
    t += 500;
    EXPECT_EQ(clock.advance(t), FrameClock::kMaxBurst);
    // The next refreshes are at the normal pace again: nothing of the stall is left over.
    EXPECT_EQ(refreshes(clock, t, 30, FrameClock::kFrameMs), std::vector<int>(30, 1));
}

TEST(FrameClock, AfterAResetTheTimeAwayIsNeverPlayed) {
    FrameClock clock;
    double t = 0;
    clock.advance(t);
    refreshes(clock, t, 31, FrameClock::kFrameMs);
    clock.reset();  // hidden or minimised
    t += 60000;     // a minute away
    EXPECT_EQ(clock.advance(t), 0) << "the first refresh back only sets the starting point";
    EXPECT_EQ(refreshes(clock, t, 3, FrameClock::kFrameMs), (std::vector<int>{1, 1, 1}));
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
