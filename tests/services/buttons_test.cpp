// The main menu's games-service buttons frame by frame, for a service that is missing, one
// that is there with nobody signed in, sign-ins that succeed, fail or are still running, and
// a service that answers neither "true" nor "false"; the start-up's one question; the
// labels and the sign-in button's burst.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "menus/menu_fixture.hpp"
#include "menus/texts.hpp"
#include "services/achievements.hpp"
#include "services/leaderboards.hpp"

namespace orb {
namespace {

using testing::MenuRun;

// The three buttons' looks at one moment: the sign-in button's frame, and the frame and
// visibility of the achievements button (the leaderboards button always matches it).
struct Looks {
    int login;
    int service;
    bool visible;
    bool operator==(const Looks&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Looks& l) {
    return o << "login " << l.login << ", service buttons " << l.service << (l.visible ? " shown" : " hidden");
}

Looks looks(MenuRun& run) {
    const engine::Entity& a = run.the("achievements");
    const engine::Entity& b = run.the("leaderboards");
    EXPECT_EQ(a.frame_index(), b.frame_index());
    EXPECT_EQ(a.visible, b.visible);
    return {run.the("login").frame_index(), a.frame_index(), a.visible};
}

struct ButtonCase {
    const char* name;
    bool available;
    std::string state;                   // the sign-in state before the attempt
    std::optional<std::string> outcome;  // what it reads after a sign-in (nullopt: still running)
    Looks created, first_frame, pressed, released, nine_later, ten_later;
    int sign_ins;  // sign-ins asked by the release
    bool views_open_after;  // a tap on the achievements button then opens the view
};

std::ostream& operator<<(std::ostream& o, const ButtonCase& c) { return o << c.name; }

const ButtonCase kCases[] = {
    // No service: the service buttons stay dark and hidden; the sign-in button still asks.
    {"service_missing", false, "false", std::nullopt, {0, 2, false}, {0, 2, false}, {2, 2, false}, {1, 2, false},
     {1, 2, false}, {0, 2, false}, 1, false},
    // There, nobody signed in: enabled at first; only a failed attempt turns them dark.
    {"signed_out_sign_in_succeeds", true, "false", "true", {0, 2, false}, {0, 0, true}, {2, 0, true}, {1, 0, true},
     {1, 0, true}, {1, 0, true}, 1, true},
    {"signed_out_sign_in_fails", true, "false", "false", {0, 2, false}, {0, 0, true}, {2, 0, true}, {1, 0, true},
     {1, 0, true}, {0, 2, true}, 1, false},
    {"signed_out_sign_in_still_running", true, "false", std::nullopt, {0, 2, false}, {0, 0, true}, {2, 0, true},
     {1, 0, true}, {1, 0, true}, {0, 2, true}, 1, false},
    // Signed in: a press only looks again, and all stays as it is.
    {"signed_in", true, "true", std::nullopt, {1, 2, false}, {1, 0, true}, {3, 0, true}, {1, 0, true}, {1, 0, true},
     {1, 0, true}, 0, true},
    // Neither "true" nor "false": signed in at creation, signed out (and dark) at the look.
    {"an_odd_answer", true, "pending", std::nullopt, {1, 2, false}, {1, 0, true}, {3, 0, true}, {1, 0, true},
     {1, 0, true}, {0, 2, true}, 0, false},
};

class ServiceButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ServiceButtons, LookAndActFrameByFrame) {
    const ButtonCase& k = GetParam();
    MenuRun run("Men_");
    run.games.set_available(k.available);
    run.games.set_sign_in_state(k.state);
    run.games.set_sign_in_outcome(k.outcome);
    run.eng().restart_scene();
    run.step();  // the scene is built again at the end of this frame, with the service as set
    EXPECT_EQ(looks(run), k.created) << "created";
    run.step();
    EXPECT_EQ(looks(run), k.first_frame) << "first frame";

    const auto [x, y] = run.middle(run.the("login"));
    run.press(x, y);
    run.step();
    EXPECT_EQ(looks(run), k.pressed) << "pressed";
    run.release(x, y);
    run.step();
    EXPECT_EQ(looks(run), k.released) << "released";
    EXPECT_EQ(run.calls("sign_in"), k.sign_ins);
    EXPECT_NE(run.one("logoingame"), nullptr) << "the sign-in button does not start a run";
    run.step(9);
    EXPECT_EQ(looks(run), k.nine_later) << "nine frames after the release";
    run.step();
    EXPECT_EQ(looks(run), k.ten_later) << "ten frames after the release: the look at the outcome";
    run.step(30);
    EXPECT_EQ(looks(run), k.ten_later) << "it stays so until the next attempt";

    // Without the service the options and animals buttons stand over these two.
    if (k.available) {
        run.tap_on("achievements");
        run.tap_on("leaderboards");
    }
    EXPECT_EQ(run.calls("show_achievements"), k.views_open_after ? 1 : 0);
    EXPECT_EQ(run.calls("show_leaderboards"), k.views_open_after ? 1 : 0);
    EXPECT_EQ(run.scene(), "Men_");
}

INSTANTIATE_TEST_SUITE_P(Service, ServiceButtons, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceButtons, AFailedSignInIsMendedByTheNextAttemptThatWorks) {
    MenuRun run("Men_");
    run.games.set_sign_in_outcome("false");
    run.with_service();
    run.tap_on("login");
    run.step(10);  // the look at the outcome, ten frames after the release
    ASSERT_EQ(looks(run), (Looks{0, 2, true}));
    run.tap_on("achievements");
    EXPECT_EQ(run.calls("show_achievements"), 0) << "the dark look ignores presses";
    run.games.set_sign_in_outcome("true");
    run.tap_on("login");
    EXPECT_EQ(looks(run), (Looks{1, 0, true})) << "woken again in the frame after the attempt";
    run.step(10);
    EXPECT_EQ(looks(run), (Looks{1, 0, true}));
    run.tap_on("achievements");
    EXPECT_EQ(run.calls("show_achievements"), 1);
    EXPECT_EQ(run.calls("sign_in"), 2);
}

TEST(ServiceButtons, AViewOpensOnlyOnAReleaseOverItsPressedButton) {
    MenuRun run("Men_");
    run.with_service();
    const auto [x, y] = run.middle(run.the("achievements"));
    run.press(x, y);
    run.step();
    EXPECT_EQ(run.the("achievements").frame_index(), 1);
    EXPECT_EQ(run.calls("show_achievements"), 0) << "not on the press";
    run.release(x, y + 200);  // slid off
    run.step();
    EXPECT_EQ(run.calls("show_achievements"), 0);
    EXPECT_EQ(run.the("achievements").frame_index(), 0);
}

// The labels of the two service buttons are drawn only while the service is there.
TEST(ServiceButtons, TheirLabelsShowOnlyWhileTheServiceIsThere) {
    MenuRun run("Men_", 1, testing::save_with_language(2));
    run.games.set_available(true);
    run.eng().restart_scene();
    run.step(2);
    // Where the label stands is the menu's own; find it by trying the rows of the button.
    bool found = false;
    int below = 0;
    for (int d = 0; d < 60 && !found; ++d) {
        const engine::Entity& b = run.the("achievements");
        found = run.shows("fuente_3", 240, b.bbox()->top + d, state::pick(run.st(), menus::texts::kAchievements));
        below = d;
    }
    ASSERT_TRUE(found) << "the achievements label is drawn with the service";
    const engine::Entity& lb = run.the("leaderboards");
    EXPECT_TRUE(run.shows("fuente_3", 240, lb.bbox()->top + below, state::pick(run.st(), menus::texts::kLeaderboards)));
    run.games.set_available(false);  // the service goes away: the labels go at once
    run.step();
    const engine::Entity& a = run.the("achievements");
    EXPECT_FALSE(run.shows("fuente_3", 240, a.bbox()->top + below, state::pick(run.st(), menus::texts::kAchievements)));
    EXPECT_FALSE(run.shows("fuente_3", 240, lb.bbox()->top + below, state::pick(run.st(), menus::texts::kLeaderboards)));
}

// Taking the menu away leaves the sign-in button's burst of 8 pieces where it stood.
TEST(ServiceButtons, TheSignInButtonBurstsWhenTheMenuIsTakenAway) {
    MenuRun run("Men_");
    run.step(2);
    const auto login_box = *run.the("login").bbox();
    const int exit_pieces = 8;  // the exit button bursts too
    run.tap(400, 540);
    ASSERT_EQ(run.one("login"), nullptr);
    EXPECT_EQ(run.eng().count("salirpart"), 8 + exit_pieces);
    int near_login = 0;
    for (const engine::Entity* e : run.eng().all("salirpart"))
        near_login += e->x >= login_box.left - 40 && e->x <= login_box.right + 40 && e->y >= login_box.top - 40 &&
                      e->y <= login_box.bottom + 40;
    EXPECT_EQ(near_login, 8);
}

// The start-up asks the sign-in state once when the service is there, and not at all when not.
TEST(ServiceButtons, TheStartUpAsksTheSignInStateOnceWhenTheServiceIsThere) {
    for (const bool available : {false, true}) {
        testing::GameRun run("start");
        run.game.reset();
        run.games.set_available(available);
        GameConfig cfg;
        cfg.start_scene = "start";
        run.game = std::make_unique<Game>(run.storage, run.device, run.games, nullptr, cfg);
        run.step(3);
        ASSERT_EQ(run.scene(), "start");
        int questions = 0;
        for (const auto& c : run.calls()) questions += c.op == "sign_in_state";
        EXPECT_EQ(questions, available ? 1 : 0) << (available ? "available" : "missing");
        EXPECT_TRUE(run.games.calls.empty() || run.games.calls.front().op != "sign_in")
            << "the start-up never signs in by itself";
    }
}

}  // namespace
}  // namespace orb
