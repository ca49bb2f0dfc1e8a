// The input a frontend gathers between two game frames, keeping one promise: a button the
// game saw go down always comes back up. A button held while the window loses the focus or
// is hidden may be let go where the window never hears of it, so the frontend asks for the
// release itself (lift, or pause when the game stops stepping), and a late release from the
// system afterwards is dropped rather than given twice.
#pragma once

#include <utility>
#include <vector>

#include "platform/engine/engine.hpp"

namespace orb::app {

class InputQueue {
public:
    using Event = engine::InputEvent;

    void push(const Event& ev) {
        if (ev.type == Event::Type::Release) {
            if (!queued_down_) return;  // its release was already given
            queued_down_ = false;
        } else if (ev.type == Event::Type::Press) {
            queued_down_ = true;
        }
        if (ev.type != Event::Type::KeyDown) {
            x_ = ev.x;
            y_ = ev.y;
        }
        events_.push_back(ev);
    }

    // The focus went elsewhere: a held button is released where the pointer was last seen.
    void lift() {
        if (queued_down_) push({Event::Type::Release, x_, y_});
    }

    // The game stops stepping (window hidden or minimised): what was queued is dropped, but
    // for the release the game is owed, which comes with the first frame back.
    void pause() {
        events_.clear();
        queued_down_ = game_down_;
        lift();
    }

    // The events for the next frame, which the game is given now.
    std::vector<Event> take() {
        for (const Event& ev : events_) {
            if (ev.type == Event::Type::Press) game_down_ = true;
            if (ev.type == Event::Type::Release) game_down_ = false;
        }
        return std::exchange(events_, {});
    }

    const std::vector<Event>& pending() const { return events_; }

private:
    std::vector<Event> events_;
    bool game_down_ = false;    // the button as the game last saw it
    bool queued_down_ = false;  // as the queued events leave it
    double x_ = 0, y_ = 0;
};

}  // namespace orb::app
