// The frontends' pace: turns wall-clock or display-refresh timestamps into whole fixed
// 1/60 s game frames, whatever the display's rate (60, 90, 120, 144 Hz or a throttled 30).
// The desktop and the web frontend both step the game from it.
//
// Time accumulates, and each refresh takes the whole number of frames *nearest* to what has
// accumulated, so what is left over (the phase: how far the refreshes sit from the game's
// frame boundaries) stays within half a frame either way. A 60 Hz display whose timestamps
// jitter by a few milliseconds then lands well inside that half frame and steps exactly one
// frame per refresh, instead of alternating zero and two when a refresh falls near a
// boundary. Only on a display that keeps stepping exactly one frame per refresh (a 60 Hz
// one) is the phase also pulled, a little at a time, back to the centre: it forgets where
// the first, jittered refresh happened to fall, and locks to a display a hair off 60 Hz
// (59.94). Elsewhere nothing is pulled, so every rate keeps 60 game frames per second.
// A hitch (a slow refresh or two) is caught up, at most kMaxBurst frames at once, the rest of
// its backlog dropped. A gap of more than kStallMs is the display stopping, not a hitch (a
// minimised window, whose browser still runs a throttled refresh now and then): nothing of
// it is played, as after reset() (window or page hidden), so a game never races to catch up
// nor creeps on while nobody sees it.
//
// The first refresh steps one frame at once, and the game's frame boundaries fall on whole
// frames from it: the window shows the game the moment its loop starts instead of after a
// wait for time to build up, and the pace from then on is the same. The first refresh after
// reset() does the same: a player who comes back (the window restored, a paused run
// continued) sees the game go on at once, on a fresh picture, and the one frame stepped
// then is the game's next frame, not time they were away. After a stall the display has not
// come back as far as the frontend knows, so that refresh still steps nothing.
#pragma once

#include <algorithm>
#include <cmath>

namespace orb::app {

class FrameClock {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr int kMaxBurst = 4;
    static constexpr double kStallMs = 250;
    // Single steps in a row before the phase is pulled: more than any other rate's run of
    // single steps (72 Hz has five), so only a 60 Hz display is pulled.
    static constexpr int kLockRun = 30;
    // The pull: a share of the phase per refresh, at most kMaxPullMs, which also bounds how
    // far from 60 Hz a display can be and still be held (0.2%, 59.88 to 60.12 Hz).
    static constexpr double kPull = 0.05;
    static constexpr double kMaxPullMs = 0.035;

    // How many game frames to step for a refresh at `now_ms`. The first refresh after
    // construction or reset() steps one, at once.
    int advance(double now_ms) {
        if (!started_) {
            started(now_ms);
            return 1;
        }
        const double dt = std::max(0.0, now_ms - last_);
        last_ = now_ms;
        if (dt > kStallMs) {
            acc_ = 0;
            run_ = 0;
            return 0;
        }
        acc_ = std::min(acc_ + dt, kMaxBurst * kFrameMs);
        const int frames = std::clamp(static_cast<int>(std::floor(acc_ / kFrameMs + 0.5)), 0, kMaxBurst);
        acc_ -= frames * kFrameMs;
        run_ = frames == 1 ? run_ + 1 : 0;
        if (run_ >= kLockRun) acc_ -= std::clamp(acc_ * kPull, -kMaxPullMs, kMaxPullMs);
        return frames;
    }

    void reset() { started_ = false; }

    // The frontend stepped and showed the first frame itself at `now_ms`, before its first
    // refresh (the web page draws the start as soon as it loads): the clock goes on from
    // there as if its first refresh had stepped that frame.
    void started(double now_ms) {
        started_ = true;
        last_ = now_ms;
        acc_ = 0;
        run_ = 0;
    }

private:
    bool started_ = false;
    double last_ = 0;
    double acc_ = 0;
    int run_ = 0;
};

}  // namespace orb::app
