// A frontend's input between frames: a button the game saw go down always comes back up,
// once, even when the window goes away while it is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_queue.hpp"

namespace {

using orb::app::InputQueue;
using Event = orb::engine::InputEvent;
using Type = Event::Type;

// A frame's events written as "press 10 20, move 30 40, release 30 40".
std::string text(const std::vector<Event>& events) {
    std::string s;
    for (const Event& e : events) {
        if (!s.empty()) s += ", ";
        s += e.type == Type::Press ? "press" : e.type == Type::Move ? "move" : e.type == Type::Release ? "release" : "key";
        if (e.type != Type::KeyDown) s += " " + std::to_string(static_cast<int>(e.x)) + " " + std::to_string(static_cast<int>(e.y));
    }
    return s;
}

Event ev(Type t, double x, double y) { return {t, x, y}; }

TEST(InputQueue, AButtonHeldWhenTheFocusGoesIsReleasedWhereThePointerWasOnce) {
    InputQueue q;
    q.push(ev(Type::Press, 100, 700));
    EXPECT_EQ(text(q.take()), "press 100 700");
    q.push(ev(Type::Move, 120, 650));
    q.lift();  // the focus goes to another window with the button still down
    EXPECT_EQ(text(q.take()), "move 120 650, release 120 650");
    // The system's own release, when it comes late, is not given a second time.
    q.push(ev(Type::Release, 130, 640));
    EXPECT_EQ(text(q.take()), "");
    // The next press and release are the player's as usual.
    q.push(ev(Type::Press, 200, 200));
    q.push(ev(Type::Release, 200, 200));
    EXPECT_EQ(text(q.take()), "press 200 200, release 200 200");
}

TEST(InputQueue, AButtonHeldWhenTheWindowIsHiddenIsReleasedWithTheFirstFrameBack) {
    InputQueue q;
    q.push(ev(Type::Press, 50, 60));
    EXPECT_EQ(text(q.take()), "press 50 60");
    q.push(ev(Type::Move, 55, 80));  // queued, never delivered: the window is minimised
    q.pause();
    EXPECT_EQ(text(q.pending()), "release 55 80");
    EXPECT_EQ(text(q.take()), "release 55 80");
    EXPECT_EQ(text(q.take()), "");
}

struct AwayCase {
    const char* name;
    std::vector<Event> delivered;  // given to the game before the window goes away
    std::vector<Event> queued;     // waiting for the next frame when it goes
    bool focus_lost_first;         // the focus goes, then the window is minimised
    const char* first_frame_back;
};

class InputQueueAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(InputQueueAway, TheFirstFrameBackCarriesExactlyTheReleaseOwed) {
    const AwayCase& c = GetParam();
    InputQueue q;
    for (const Event& e : c.delivered) q.push(e);
    q.take();
    for (const Event& e : c.queued) q.push(e);
    if (c.focus_lost_first) q.lift();
    q.pause();
    EXPECT_EQ(text(q.take()), c.first_frame_back);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputQueueAway,
    ::testing::Values(
        AwayCase{"NothingHeld", {ev(Type::Press, 1, 2), ev(Type::Release, 1, 2)}, {ev(Type::Move, 5, 5)}, false, ""},
        AwayCase{"HeldThenFocusThenHidden", {ev(Type::Press, 10, 20)}, {}, true, "release 10 20"},
        AwayCase{"HeldAndLetGoInTheQueue", {ev(Type::Press, 10, 20)}, {ev(Type::Release, 30, 40)}, false, "release 30 40"},
        // A press the game never saw is dropped with the rest: no release is owed for it.
        AwayCase{"PressedInTheQueueOnly", {}, {ev(Type::Press, 10, 20)}, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
