// The frontends' pace: turns display-refresh (or wall-clock) timestamps into whole fixed
// 1/60 s game frames, whatever the display's rate (60, 90, 120, 144 Hz or a throttled 30).
// The desktop and the web frontend both step the game from it.
//
// A game frame should stay on screen for the same number of refreshes as every other, or
// the motion judders. Counting time does not give that: a refresh whose timestamp sits near
// a frame boundary (every second one at 120 Hz, all of them after an unlucky start at
// 60 Hz) steps or holds by a hair of jitter. So the clock counts refreshes, not time:
//
// - The display's grid. Each refresh's timestamp goes into a least-squares line through the
//   last kWindow refreshes (time against refresh number). Its slope is the refresh period,
//   good to a few thousandths of a millisecond even under +-2 ms of jitter; the line says
//   how many refreshes have passed since the last one (two when one was dropped), by where
//   it puts the last one, so only this timestamp's own jitter counts, never where the last
//   one fell within its refresh. Until the line has kSettled refreshes they are numbered by
//   their median gap instead (a first jittered gap or a dropped refresh misleads nothing).
//   A timestamp a third of a period off the line is left out of it; when most of the last
//   few, or too many of the last 32, are off it (the display changed its rate: phones
//   switch between 60, 90 and 120 Hz as they please), the line starts again from the
//   recent refreshes, and until refreshes keep to it again their time paces them.
// - The cadence. Frames per refresh is the period over 1/60 s. When it is, within the line's
//   own uncertainty and kFollow, a fraction p/q with at most kMaxRepeat refreshes in its
//   repeat (1/1 at 60 Hz, 2/3 at 90, 1/2 at 120, 5/12 at 144, 2/1 at 30), the clock is locked
//   and the k-th refresh since the anchor owes floor(k p/q + c) frames, in whole numbers: the
//   most even pattern the rate allows, with the offset c putting every refresh half a step
//   away from a boundary. Where 60 does not divide the rate, "the same number of refreshes"
//   can only be the steadiest pattern it allows, and that is what this gives: at 90 Hz the
//   frames are held 2,1,2,1 refreshes, at 144 Hz 2 or 3 (2,3,2,2,3: never 1, 4 or 3 twice),
//   at 72 Hz 1,1,1,1,2. The simplest fraction within the uncertainty is taken, so a few
//   jittery refreshes at the start lock a 60 Hz display to 1/1, not to some 9/8, and the
//   first timestamps of an even display already lock it. Locked, the game runs at the
//   display's own rate times p/q: exactly 60 frames a second on a display at its nominal
//   rate, and a display a hair off (59.94 Hz, within kFollow) is followed so it never drops
//   or doubles a frame. A rate with no such fraction (57 Hz, say) is paced by the line's
//   time, nearest frame, so it keeps 60 a second; timestamps closer than kMinPeriodMs (a
//   desktop loop that polls without vsync) or further apart than kMaxPeriodMs are no
//   display's: they are paced by their own time, nearest frame.
// - Anchors. The first refresh after construction or reset() steps one frame at once, and
//   the cadence is counted from it, so that frame is held as long as every other: a player
//   who comes back (the window restored, a paused run continued) sees the game go on at
//   once, on a fresh picture, and what was left over of a frame before going away is never
//   played. A reset keeps the line and the cadence (only the phase starts again), so a game
//   continued after a pause is even from its first frame. When the cadence changes (it is
//   found, or the display changes its rate) the new one is counted from the last refresh
//   that stepped, so the frame on screen is held a whole new step.
// - A hitch (a slow refresh or two) is caught up, at most kMaxBurst frames at once, the rest
//   of its backlog dropped. A gap of more than kStallMs is the display stopping, not a hitch
//   (a minimised window, whose browser still runs a throttled refresh now and then): nothing
//   of it is played, as after reset(), so a game never races to catch up nor creeps on while
//   nobody sees it; that refresh steps nothing and anchors the cadence anew. Time that runs
//   backwards does the same.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace orb::app {

class FrameClock {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr int kMaxBurst = 4;
    static constexpr double kStallMs = 250;
    // Periods taken for a display's: 400 Hz down to 20 Hz.
    static constexpr double kMinPeriodMs = 2.5;
    static constexpr double kMaxPeriodMs = 50;
    // The longest repeat of a cadence, in refreshes: 12 takes in 144 Hz (5 frames in 12) and
    // 165 Hz (4 in 11); a longer repeat is no more even than pacing by time.
    static constexpr int kMaxRepeat = 12;
    // How far off a cadence's rate a display may be and still be followed: 0.25% (59.85 to
    // 60.15 Hz for 1/1), so the game's pace moves by less than any player can tell.
    static constexpr double kFollow = 0.0025;
    // Refreshes in the line: two seconds at 60 Hz, about one at 144.
    static constexpr int kWindow = 128;

    // How many game frames to step for a refresh at `now_ms`. The first refresh after
    // construction or reset() steps one, at once.
    int advance(double now_ms) {
        if (next_ != Next::Refresh) {
            const int first = next_ == Next::StepAtOnce ? 1 : 0;
            anchor(now_ms);
            return first;
        }
        const double dt = now_ms - last_;
        if (dt < 0 || dt > kStallMs) {
            anchor(now_ms);
            return 0;
        }
        last_ = now_ms;
        count(now_ms);
        if (const int anchored = choose_cadence()) {
            stepped_here(now_ms);
            return anchored;
        }

        std::int64_t owed = 0;
        switch (mode_) {
            case Mode::Locked: owed = locked_owed(refresh_ - anchor_refresh_); break;
            case Mode::Line: owed = nearest((line_time(refresh_) - anchor_line_) / kFrameMs); break;
            case Mode::Wall: owed = nearest((now_ms - anchor_wall_) / kFrameMs); break;
        }
        std::int64_t frames = std::max<std::int64_t>(0, owed - done_);
        done_ = std::max(done_, owed);
        frames = std::min<std::int64_t>(frames, kMaxBurst);  // the rest of a hitch is dropped
        if (frames > 0) stepped_here(now_ms);
        return static_cast<int>(frames);
    }

    // The window or page went away: its next refresh steps one frame at once, and the time
    // away is never played. The display's period and cadence are kept.
    void reset() { next_ = Next::StepAtOnce; }

    // The frontend stepped the first frame itself at `now_ms` and drew it before its first
    // refresh (the web page draws the start as soon as it loads): that refresh shows it, so
    // it steps nothing and the cadence is counted from it.
    void started(double now_ms) {
        next_ = Next::ShowDrawn;
        last_ = now_ms;
    }

private:
    enum class Next { StepAtOnce, ShowDrawn, Refresh };
    enum class Mode { Wall, Line, Locked };
    struct Sample {
        std::int64_t refresh;
        double t;
        std::uint32_t segment;
    };
    // Refreshes kept for starting the line again when the display changes its rate.
    static constexpr int kRecent = 8;

    static std::int64_t nearest(double frames) { return static_cast<std::int64_t>(std::floor(frames + 0.5)); }

    // A refresh that begins a new phase: after construction, reset(), started() or a stall.
    // It is counted in a segment of the line of its own, which shares the others' slope.
    void anchor(double now_ms) {
        next_ = Next::Refresh;
        last_ = now_ms;
        ++segment_;
        ++refresh_;
        push({refresh_, now_ms, segment_});
        recent_count_ = 0;
        remember(now_ms);
        off_bits_ = 0;
        fit();
        anchor_refresh_ = refresh_;
        anchor_wall_ = now_ms;
        anchor_line_ = line_time(refresh_);
        done_ = 0;
        stepped_here(now_ms);
    }

    void stepped_here(double now_ms) {
        step_refresh_ = refresh_;
        step_wall_ = now_ms;
        step_line_ = line_time(refresh_);
    }

    // Places a refresh on the display's grid: how many refreshes since the last one, by the
    // line's own time for the last one, so only this timestamp's jitter counts. A timestamp
    // a third of a period off the line is not taken into it.
    void count(double now_ms) {
        if (size_ < kSettled) {
            acquire(now_ms);
            return;
        }
        remember(now_ms);
        std::int64_t n = 0;
        bool off = true;
        if (period_ > 0) {
            const double since = (now_ms - line_time(refresh_)) / period_;
            n = std::max<std::int64_t>(0, std::llround(since));
            off = n == 0 || std::fabs(since - static_cast<double>(n)) > kOffGrid;
        }
        refresh_ += n;
        off_bits_ = (off_bits_ << 1) | (off ? 1u : 0u);
        on_run_ = off ? 0 : on_run_ + 1;
        if (!off) push({refresh_, now_ms, segment_});
        // Timestamps that keep falling off the line cannot be counted in refreshes until they
        // have kept to it for a while: jitter near half a period (1 ms at 240 Hz), or a
        // display that changed its rate (90 Hz to 60 leaves every second refresh on the
        // old line). Most of the last few off it, or too many of the last 32, and the line
        // starts again from the recent refreshes.
        if (std::popcount(off_bits_) >= kUnsteady) unsteady_ = true;
        if (on_run_ >= kSteadyAgain) unsteady_ = false;
        if (recent_count_ >= kOffRun &&
            (std::popcount(off_bits_ & 0xffu) >= kOffRun || std::popcount(off_bits_) >= kUnsteady)) {
            renumber();
        }
        fit();
    }

    // Too few refreshes yet for a line to count by: those since the anchor are numbered
    // afresh each time by their median gap, so neither a first jittered gap nor a dropped
    // refresh misleads the rest.
    void acquire(double now_ms) {
        const double gap = now_ms - recent_[(recent_head_ + kRecent - 1) % kRecent];
        remember(now_ms);
        const double median = median_gap();
        if (gap < median / 2) {  // a second timestamp of the same refresh
            recent_head_ = (recent_head_ + kRecent - 1) % kRecent;
            --recent_count_;
            return;
        }
        refresh_ += refreshes_in(gap, median);
        off_bits_ <<= 1;
        ++on_run_;
        renumber();
        fit();
    }

    // A gap counts as two refreshes from 1.75 median gaps on: two jittered gaps of one
    // refresh can differ by half.
    static std::int64_t refreshes_in(double gap, double median) {
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(gap / median + 0.25)));
    }

    double median_gap() const {
        std::array<double, kRecent> gaps{};
        const int n = recent_count_ - 1;
        if (n < 1) return kFrameMs;
        for (int i = 0; i < n; ++i)
            gaps[i] = recent_[(recent_head_ + kRecent - n + i) % kRecent] -
                      recent_[(recent_head_ + kRecent - n - 1 + i) % kRecent];
        // At most kRecent gaps: an insertion sort says it plainly (and std::sort's unrolled
        // small-range path trips GCC 12's array-bounds check under the sanitizers).
        for (int i = 1; i < n; ++i)
            for (int j = i; j > 0 && gaps[j] < gaps[j - 1]; --j) std::swap(gaps[j], gaps[j - 1]);
        return std::max(gaps[(n - 1) / 2], 1e-3);
    }

    // The line starts again from the recent refreshes alone, numbered back from the current
    // one by their median gap, so the count of refreshes so far stays as it was.
    void renumber() {
        const int n = recent_count_;
        const double median = median_gap();
        size_ = 0;
        ++segment_;
        std::array<std::int64_t, kRecent> r{};
        r[n - 1] = refresh_;
        for (int i = n - 1; i > 0; --i) {
            const double gap = recent_[(recent_head_ + kRecent - n + i) % kRecent] -
                               recent_[(recent_head_ + kRecent - n + i - 1) % kRecent];
            r[i - 1] = r[i] - refreshes_in(gap, median);
        }
        for (int i = 0; i < n; ++i) push({r[i], recent_[(recent_head_ + kRecent - n + i) % kRecent], segment_});
        off_bits_ = 0;
    }

    void remember(double now_ms) {
        recent_[recent_head_] = now_ms;
        recent_head_ = (recent_head_ + 1) % kRecent;
        recent_count_ = std::min(recent_count_ + 1, kRecent);
    }

    void push(const Sample& s) {
        ring_[(head_ + size_) % kWindow] = s;
        if (size_ < kWindow)
            ++size_;
        else
            head_ = (head_ + 1) % kWindow;
    }

    // The least-squares line through the samples: one slope (the period) for all, each
    // segment its own intercept (its phase). Times and numbers are taken from each segment's
    // first sample, so nothing large is squared.
    void fit() {
        double skk = 0, skt = 0, stt = 0;
        int samples = 0, segments = 0;
        for (int i = 0; i < size_;) {
            const Sample& first = ring_[(head_ + i) % kWindow];
            double n = 0, sk = 0, st = 0, sk2 = 0, skt2 = 0, st2 = 0;
            int j = i;
            for (; j < size_; ++j) {
                const Sample& s = ring_[(head_ + j) % kWindow];
                if (s.segment != first.segment) break;
                const double k = static_cast<double>(s.refresh - first.refresh);
                const double t = s.t - first.t;
                n += 1;
                sk += k;
                st += t;
                sk2 += k * k;
                skt2 += k * t;
                st2 += t * t;
            }
            skk += sk2 - sk * sk / n;
            skt += skt2 - sk * st / n;
            stt += st2 - st * st / n;
            samples += j - i;
            ++segments;
            // The newest segment's centre is where its line passes.
            line_refresh_ = static_cast<double>(first.refresh) + sk / n;
            line_t_ = first.t + st / n;
            i = j;
        }
        if (skk <= 0) {
            period_ = 0;
            return;
        }
        period_ = skt / skk;
        // The jitter, from what the line leaves over, with a little belief in a steady display
        // while there are too few refreshes to tell.
        const double rss = std::max(0.0, stt - period_ * skt);
        const int dof = std::max(0, samples - segments - 1);
        const double jitter2 = (kPriorWeight * kPriorJitterMs * kPriorJitterMs + rss) / (kPriorWeight + dof);
        period_error_ = std::sqrt(jitter2 / skk);
    }

    // Where the line puts refresh `r` (the newest segment's phase).
    double line_time(std::int64_t r) const {
        if (period_ <= 0) return last_;
        return line_t_ + period_ * (static_cast<double>(r) - line_refresh_);
    }

    std::int64_t locked_owed(std::int64_t refreshes) const { return (2 * refreshes * p_ + offset_) / (2 * q_); }

    // Finds the cadence for the line as it now stands. When it changed and this refresh is
    // the new cadence's anchor, the frames it steps as such; else 0.
    int choose_cadence() {
        Mode mode = Mode::Line;
        int p = 0, q = 0;
        // Refreshes that cannot be counted are paced by their own time, so the pace holds.
        if (period_ < kMinPeriodMs || period_ > kMaxPeriodMs || unsteady_) {
            mode = Mode::Wall;
        } else {
            const double x = period_ / kFrameMs;  // frames per refresh
            const double spread = 3 * period_error_ / kFrameMs;
            for (int d = 1; d <= kMaxRepeat; ++d) {
                const auto n = static_cast<int>(std::lround(x * d));
                const double f = static_cast<double>(n) / d;
                if (n >= 1 && std::fabs(x - f) <= spread + kFollow * f) {
                    mode = Mode::Locked;
                    p = n;
                    q = d;
                    break;
                }
            }
            // A cadence still within a little more than its margin is kept unless a simpler
            // one fits, so the choice does not flicker between neighbours.
            if (mode_ == Mode::Locked && (mode != Mode::Locked || q > q_)) {
                const double f = static_cast<double>(p_) / q_;
                if (std::fabs(x - f) <= 1.5 * (spread + kFollow * f)) {
                    mode = Mode::Locked;
                    p = p_;
                    q = q_;
                }
            }
        }
        if (mode == mode_ && p == p_ && q == q_) return 0;
        mode_ = mode;
        p_ = p;
        q_ = q;
        // c = offset / 2q: an odd number of half steps, so no refresh sits on a boundary, and
        // below the frames of one refresh, so the anchor's frame is held a whole step.
        if (mode == Mode::Locked) offset_ = std::min(2 * p - 1, q % 2 ? q : q - 1);
        // Counted anew from the last refresh that stepped, so the frame on screen is held a
        // whole new step; one held longer already is followed at once, this refresh
        // stepping what the cadence steps in one.
        anchor_refresh_ = step_refresh_;
        anchor_wall_ = step_wall_;
        anchor_line_ = step_line_;
        done_ = 0;
        if (mode_ != Mode::Locked || locked_owed(refresh_ - step_refresh_ - 1) < 1) return 0;
        anchor_refresh_ = refresh_;
        return static_cast<int>(std::max<std::int64_t>(1, locked_owed(1)));
    }

    // Off the line: a timestamp this far (in periods) from where the line puts its refresh.
    // Even 2 ms of jitter at 60 Hz stays inside; a display gone from 60 Hz to 90 does not.
    static constexpr double kOffGrid = 0.3;
    static constexpr int kOffRun = 6;        // of the last 8 refreshes off: the line starts again
    static constexpr int kUnsteady = 8;      // of the last 32 off: paced by time for now
    static constexpr int kSteadyAgain = 32;  // refreshes in a row on the line: counted again
    static constexpr int kSettled = 8;       // refreshes before the line counts them
    // What the line believes of the jitter before it can tell (browsers round timestamps to
    // 0.1 ms), worth two refreshes' evidence.
    static constexpr double kPriorJitterMs = 0.25;
    static constexpr double kPriorWeight = 2;

    Next next_ = Next::StepAtOnce;
    double last_ = 0;

    // The line.
    std::array<Sample, kWindow> ring_{};
    int head_ = 0, size_ = 0;
    std::uint32_t segment_ = 0;
    std::int64_t refresh_ = 0;  // the refresh number of the last refresh
    double period_ = 0;         // 0: not known yet
    double period_error_ = 0;
    double line_refresh_ = 0, line_t_ = 0;
    std::uint32_t off_bits_ = 0;  // the last 32 refreshes, newest lowest: 1 off the line
    int on_run_ = 0;              // refreshes in a row on it
    bool unsteady_ = false;
    std::array<double, kRecent> recent_{};
    int recent_head_ = 0, recent_count_ = 0;

    // The pace.
    Mode mode_ = Mode::Wall;
    int p_ = 0, q_ = 0, offset_ = 0;
    std::int64_t anchor_refresh_ = 0;
    double anchor_wall_ = 0, anchor_line_ = 0;
    std::int64_t done_ = 0;  // frames owed since the anchor, stepped or dropped
    std::int64_t step_refresh_ = 0;
    double step_wall_ = 0, step_line_ = 0;
};

}  // namespace orb::app
