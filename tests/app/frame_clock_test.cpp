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
// game has stepped that one and then as many as whole frames have passed, within less than
// a frame either way (the first frame is held a whole step of the display's cadence, so at
// 240 Hz the game is up to three quarters of a frame behind the time just before a step),
// so starting at once costs the pace nothing.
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
        ASSERT_LT(std::fabs(total - owed), 1.0) << "refresh " << i << " at " << t - start << " ms";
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

// --- Even cadence: each game frame on screen for as many refreshes as the rate allows ---

// A display's refresh timestamps: a grid of `hz`, each timestamp off it by a seeded jitter of
// up to `jitter_ms` either way, and rounded to 0.1 ms when `rounded` (as browsers report
// them). skip() lets refreshes go by unseen, the grid shifted by `shift_ms` (a display that
// came back with another phase).
class RefreshGrid {
public:
    RefreshGrid(double hz, double jitter_ms, bool rounded, unsigned seed, double origin_ms)
        : period_(1000.0 / hz), jitter_(jitter_ms), rounded_(rounded), gen_(seed), origin_(origin_ms) {}
    double next() {
        ++index_;
        std::uniform_real_distribution<double> noise(-jitter_, jitter_);
        double t = origin_ + index_ * period_ + (jitter_ > 0 ? noise(gen_) : 0.0);
        if (rounded_) t = std::round(t * 10) / 10;
        return t;
    }
    void skip(int refreshes, double shift_ms) {
        index_ += refreshes;
        origin_ += shift_ms;
    }

private:
    double period_, jitter_;
    bool rounded_;
    std::mt19937 gen_;
    double origin_;
    long index_ = 0;
};

bool within(double v, int n) { return n >= std::floor(v + 1e-9) && n <= std::ceil(v - 1e-9); }

// How often the frames stepped by each refresh after an anchor (whose own frame goes up at
// the anchor) break the most even cadence of a display of `hz`: a refresh stepping other
// than 60/hz rounded either way, two in a row stepping other than twice that; or, above
// 60 Hz, a frame never shown (two stepped at once), a frame held other than hz/60 refreshes
// rounded either way, or two in a row held other than twice that. So 60 Hz steps one frame
// every refresh, 120 Hz holds every frame 2 refreshes, 90 Hz 2,1,2,1..., 144 Hz 2 or 3 but
// never 3 and 3 (2,3,2,2,3...), 30 Hz steps two every refresh.
int uneven(const std::vector<int>& steps, double hz) {
    const double x = 60.0 / hz;
    int bad = 0;
    if (x >= 1) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            bad += !within(x, steps[i]);
            if (i > 0) bad += !within(2 * x, steps[i - 1] + steps[i]);
        }
        return bad;
    }
    std::vector<int> holds;
    int shown_at = -1;  // the anchor's refresh
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == 0) continue;
        bad += steps[i] > 1;
        holds.push_back(static_cast<int>(i) - shown_at);
        shown_at = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < holds.size(); ++i) {
        bad += !within(1 / x, holds[i]);
        if (i > 0) bad += !within(2 / x, holds[i - 1] + holds[i]);
    }
    return bad;
}

std::string shown(const std::vector<int>& steps) {
    std::string s;
    for (std::size_t i = 0; i < steps.size() && i < 120; ++i) s += static_cast<char>('0' + std::min(steps[i], 9));
    return s;
}

struct Cadence {
    double hz;
    double jitter_ms;
    bool rounded;
};

class FrameClockCadence : public ::testing::TestWithParam<Cadence> {};

// The page draws its first frame and its first refresh comes anywhere in the next period
// (twelve start phases across it, the unlucky 7-8 ms at 60 Hz among them); then the player
// leaves and continues five times, each return some refreshes later and the display's grid
// shifted by an arbitrary part of a period. Every stretch is as even as the rate allows
// from its first refresh (none at all off with even timestamps, at most 1% with jitter) and
// plays 60 frames a second.
TEST_P(FrameClockCadence, EveryFrameStaysForTheSameRefreshesFromTheStartAndAfterEveryPause) {
    const Cadence c = GetParam();
    const double x = 60.0 / c.hz;
    for (int phase = 0; phase < 12; ++phase) {
        const double start = 3.6e6 + 0.37 * phase;
        RefreshGrid display(c.hz, c.jitter_ms, c.rounded, 77u + static_cast<unsigned>(phase) * 131u,
                        start + (phase / 12.0 - 1) * 1000.0 / c.hz);
        FrameClock clock;
        clock.started(start);
        EXPECT_EQ(clock.advance(display.next()), 0) << "the first refresh shows the frame drawn at the start";
        for (int stretch = 0; stretch < 6; ++stretch) {
            if (stretch > 0) {
                clock.reset();
                display.skip(40 + 17 * stretch + phase, (0.29 * stretch + 0.053 * phase) * 1000.0 / c.hz);
                EXPECT_EQ(clock.advance(display.next()), 1) << "the first refresh back steps one frame at once";
            }
            const int n = static_cast<int>(std::lround((stretch == 0 ? 4.0 : 2.0) * c.hz));
            std::vector<int> steps;
            for (int i = 0; i < n; ++i) steps.push_back(clock.advance(display.next()));
            const int off = uneven(steps, c.hz);
            const std::string where = "start phase " + std::to_string(phase) + ", stretch " + std::to_string(stretch) +
                                      ": " + shown(steps);
            if (c.jitter_ms == 0)
                EXPECT_EQ(off, 0) << where;
            else
                EXPECT_LE(off, n / 100) << where;
            EXPECT_NEAR(sum(steps), n * x, c.jitter_ms == 0 ? 1.0 : 2.0) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, FrameClockCadence,
                         ::testing::Values(Cadence{30, 0, false}, Cadence{30, 0, true}, Cadence{30, 2, false},
                                           Cadence{60, 0, false}, Cadence{60, 0, true}, Cadence{60, 1, false},
                                           Cadence{60, 2, true}, Cadence{72, 0, false}, Cadence{72, 0.5, true},
                                           Cadence{90, 0, false}, Cadence{90, 0, true}, Cadence{90, 1, false},
                                           Cadence{120, 0, false}, Cadence{120, 0, true}, Cadence{120, 1, true},
                                           Cadence{144, 0, false}, Cadence{144, 0, true}, Cadence{144, 1, false}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.hz)) + "Hz_jitter" +
                                    std::to_string(static_cast<int>(info.param.jitter_ms * 10)) +
                                    (info.param.rounded ? "_rounded" : "");
                         });

// Over a long run (five minutes, no pause) the game keeps exactly 60 frames a second on
// every rate, jittered or not: the cadence is the display's own, not a guess that drifts.
TEST_P(FrameClockCadence, SixtyFramesASecondOverFiveMinutes) {
    const Cadence c = GetParam();
    RefreshGrid display(c.hz, c.jitter_ms, c.rounded, 4242u, 1000);
    FrameClock clock;
    long total = clock.advance(display.next());
    const long n = std::lround(300 * c.hz);
    for (long i = 0; i < n; ++i) total += clock.advance(display.next());
    EXPECT_NEAR(static_cast<double>(total), 1 + 300 * 60.0, 2);
}

// A refresh the display drops now and then (the page busy for a moment) is caught up at the
// next one, and the game's frames stay where they were on the display's grid: every refresh
// shows what an undisturbed display shows at that refresh.
TEST(FrameClock, ADroppedRefreshIsCaughtUpAndTheCadenceGoesOnWhereItWas) {
    for (const double hz : {60.0, 90.0, 120.0, 144.0}) {
        RefreshGrid steady(hz, 0, true, 1, 5000), dropping(hz, 0, true, 1, 5000);
        FrameClock reference, clock;
        long want = reference.advance(steady.next());
        long got = clock.advance(dropping.next());
        std::mt19937 gen(static_cast<unsigned>(hz));
        std::uniform_int_distribution<int> roll(0, 99);
        int dropped = 0;
        for (int i = 0; i < static_cast<int>(30 * hz); ++i) {
            want += reference.advance(steady.next());
            if (i > 20 && roll(gen) < 3) {  // 3% of refreshes never reach the game
                dropping.skip(1, 0);
                ++dropped;
                continue;
            }
            got += clock.advance(dropping.next());
            ASSERT_EQ(got, want) << hz << " Hz, refresh " << i << " after " << dropped << " dropped";
        }
        EXPECT_GT(dropped, 10);
    }
}

// Phones change their display's rate as they please (90 Hz while touched, 60 idle; 120 Hz
// in a game, 60 in battery saving): a second after each change the cadence is the new
// rate's, as even as ever, and the game has kept its 60 frames a second through it.
TEST(FrameClock, ADisplayThatChangesItsRateIsFollowed) {
    FrameClock clock;
    double t = 2000;
    long total = clock.advance(t);
    double seconds = 0;
    for (const double hz : {60.0, 120.0, 90.0, 60.0, 144.0, 120.0, 60.0}) {
        const double period = 1000.0 / hz;
        std::vector<int> settled;
        for (int i = 0; i < static_cast<int>(3 * hz); ++i) {
            const int steps = clock.advance(t += period);
            total += steps;
            if (i >= hz) settled.push_back(steps);
        }
        seconds += 3;
        EXPECT_EQ(uneven(settled, hz), 0) << hz << " Hz: " << shown(settled);
        EXPECT_NEAR(static_cast<double>(total), 1 + 60 * seconds, 3) << "after " << hz << " Hz";
    }
}

// A desktop loop without vsync asks every millisecond or so (and now and then later, while
// a frame is drawn): those are no display's refreshes, and the wall clock paces them, one
// frame at a time, 60 a second.
TEST(FrameClock, ALoopThatPollsWithoutVsyncIsPacedByTheWallClock) {
    FrameClock clock;
    std::mt19937 gen(9);
    std::uniform_real_distribution<double> poll(1.0, 1.4);
    std::uniform_int_distribution<int> roll(0, 99);
    double t = 1.0e6;
    long total = clock.advance(t);
    int most = 0;
    while (t < 1.0e6 + 20000) {
        t += roll(gen) < 5 ? 6.0 : poll(gen);
        const int steps = clock.advance(t);
        most = std::max(most, steps);
        total += steps;
    }
    EXPECT_NEAR(static_cast<double>(total), 1 + 20 * 60, 1);
    EXPECT_EQ(most, 1);
}

}  // namespace
