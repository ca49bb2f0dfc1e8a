// The frontends' pace: turns wall-clock or display-refresh timestamps into whole fixed
// 1/60 s game frames, whatever the display's rate (60, 90, 120, 144 Hz or a throttled 30).
// The desktop and the web frontend both step the game from it.
//
// Time accumulates and a frame is taken for every 1/60 s of it. A refresh that arrives a
// little early still takes its frame (the slack), so a 60 Hz display with vsync jitter steps
// exactly one frame per refresh instead of alternating zero and two; the slack only moves
// the phase, never the rate. After a stall at most kMaxBurst frames are taken and the rest of
// the backlog is dropped, and reset() (window or page hidden) forgets all time, so a game
// never races to catch up.
#pragma once

#include <algorithm>

namespace orb::app {

class FrameClock {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr double kSlackMs = 2.0;
    static constexpr int kMaxBurst = 4;

    // How many game frames to step for a refresh at `now_ms`. The first refresh after
    // construction or reset() only sets the starting point.
    int advance(double now_ms) {
        if (!started_) {
            started_ = true;
            last_ = now_ms;
            return 0;
        }
        const double dt = std::max(0.0, now_ms - last_);
        last_ = now_ms;
        acc_ = std::min(acc_ + dt, kMaxBurst * kFrameMs);
        int frames = 0;
        while (frames < kMaxBurst && acc_ >= kFrameMs - kSlackMs) {
            acc_ -= kFrameMs;
            ++frames;
        }
        return frames;
    }

    void reset() {
        started_ = false;
        acc_ = 0;
    }

private:
    bool started_ = false;
    double last_ = 0;
    double acc_ = 0;
};

}  // namespace orb::app
