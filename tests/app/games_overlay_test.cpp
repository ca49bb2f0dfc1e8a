// The local games service as the frontends run it: its views take the screen and the input
// while the game waits under them, the back key gives the menu back as it was, and the banner
// of a new unlock is drawn over the game without changing it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/games_overlay.hpp"
#include "app/headless/runner.hpp"
#include "app/session_record.hpp"
#include "game/game.hpp"
#include "game/state_json.hpp"
#include "platform/device.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/storage.hpp"

namespace orb::app {
namespace {

using engine::InputEvent;
using View = platform::LocalGamesService::View;

// Idioma is the language the game takes from its save: these tests expect Spanish for 1 and
// English for 2. The headless tests write the same Spanish text to kova.vrn, so both ways of
// running start alike.
const std::string kSpanishMenu = "[Juego]\nIdioma=\"1\"\nTutorial=\"1\"\n";
const std::string kEnglishMenu = "[Juego]\nIdioma=\"2\"\nTutorial=\"1\"\n";

// The main menu with the local service, run through the frontends' overlay.
struct Menu {
    // The order of these members matters. The service's initializer uses service_file and a lambda
    // over now, and the game and the overlay are built on what stands above them, so destruction
    // in reverse order takes the overlay first, then the game, then the service.
    store::MemoryStorage save, service_file;
    platform::RecordingDevice device;
    std::int64_t now = 1767225600;
    // The lambda captures this and reads now at each call, so the clock stands still unless a test
    // changes now. A Menu must stay where it was built, since the captured pointer would not
    // follow it.
    platform::LocalGamesService service{service_file, [this] { return now; }};
    std::unique_ptr<Game> game;
    std::unique_ptr<GamesOverlay> overlay;
    render::Canvas canvas;
    std::vector<InputEvent> pending;
    int stepped = 0;

    // The save text is set before the Game is made, so the game finds its language there from the
    // start. The seed is fixed at 3, which plain_run_state repeats in order to compare states.
    explicit Menu(std::string scene = "Men_", const std::string& save_text = kSpanishMenu) {
        save.set_text(save_text);
        GameConfig cfg;
        cfg.seed = 3;
        cfg.start_scene = std::move(scene);
        game = std::make_unique<Game>(save, device, service, nullptr, cfg);
        overlay = std::make_unique<GamesOverlay>(*game, &service);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The queued events go to the first frame only: after press() and step(20), one frame
            // gets the press and the other 19 get no input.
            stepped += overlay->frame(pending, canvas);
            pending.clear();
        }
    }
    void press(double x, double y) { pending.push_back({InputEvent::Type::Press, x, y}); }
    void move(double x, double y) { pending.push_back({InputEvent::Type::Move, x, y}); }
    void release(double x, double y) { pending.push_back({InputEvent::Type::Release, x, y}); }
    void back() {
        InputEvent ev;
        ev.type = InputEvent::Type::KeyDown;
        ev.key = engine::Key::Back;
        pending.push_back(ev);
    }
    // Press and release go in separate frames, so a tap always costs two frames. Tests that count
    // frames take their starting count after the tap that opens a view.
    void tap(double x, double y) {
        press(x, y);
        step();
        release(x, y);
        step();
    }
    // The middle of the first entity of a kind.
    std::pair<double, double> centre_of(std::string_view kind) {
        engine::Entity* e = game->engine().first(kind);
        // These are EXPECTs with a fallback point because gtest's ASSERT macros return without a
        // value and cannot be used in a function that returns one. A missing entity fails the test
        // but does not stop it.
        EXPECT_NE(e, nullptr) << kind;
        if (!e) return {0, 0};
        const auto b = e->bbox();
        EXPECT_TRUE(b.has_value()) << kind;
        if (!b) return {0, 0};
        return {(b->left + b->right) / 2, (b->top + b->bottom) / 2};
    }
};

bool same_picture(const render::Canvas& a, const render::Canvas& b) {
    // The comparison is exact, so a single differing pixel gives false. The canvases share one
    // fixed size, which is what lets std::equal take no end for the second.
    return std::equal(a.pixels(), a.pixels() + render::Canvas::kWidth * render::Canvas::kHeight, b.pixels());
}

TEST(GamesOverlay, TheAchievementsViewTakesTheScreenAndTheGameWaitsUnderIt) {
    Menu m;
    m.step(30);
    const auto [x, y] = m.centre_of("achievements");
    m.tap(x, y);
    ASSERT_EQ(m.service.view(), View::Achievements) << "the button opens the service's own view";
    // Both are taken after the tap, since the game itself had to handle the release that opened
    // the view. The state text catches a change that the frame count alone would miss.
    const std::uint64_t frames = m.game->frames();
    const std::string state = state_json(*m.game);

    // A drag, taps all over the screen and other keys: all the view's.
    m.press(240, 700);
    // Press, move and release each get a frame of their own, so the view sees a drag: 400 units
    // upwards, from 700 to 300, which must leave a scroll above zero.
    m.step();
    m.move(240, 300);
    m.step();
    m.release(240, 300);
    m.step();
    m.tap(240, 640);  // where a tap would make the animal jump and start a run
    m.pending.push_back({InputEvent::Type::KeyDown, 0, 0, engine::Key::Enter});
    m.step(20);
    EXPECT_GT(m.service.scroll(), 0) << "the drag scrolled the view";
    EXPECT_EQ(m.game->frames(), frames) << "the game was not stepped while the view was open";
    EXPECT_EQ(state_json(*m.game), state) << "nothing of the game moved";
    render::Canvas view_only;
    m.service.draw_view(view_only);
    // The banner goes on after the view because it lies on top of it, and the picture must match
    // pixel for pixel. By now 30 + 2 + 25 = 57 frames have been shown and the banner is still up.
    m.service.draw_banner(view_only);  // the menu's unlock is still being announced
    ASSERT_TRUE(m.service.banner());
    EXPECT_TRUE(same_picture(m.canvas, view_only)) << "the screen shows the view";

    m.back();
    m.step();
    EXPECT_EQ(m.service.view(), View::None);
    EXPECT_EQ(m.game->engine().scene(), "Men_") << "the back key was the view's, not the menu's";
    EXPECT_EQ(m.game->frames(), frames) << "the frame that closed the view did not step the game";
    EXPECT_EQ(state_json(*m.game), state);
    render::Canvas menu;
    // Drawing the game again does not step it, so this canvas holds the waiting menu with no view
    // over it, to be compared with what the overlay showed in the closing frame.
    m.game->draw(menu);
    m.service.draw_banner(menu);
    EXPECT_TRUE(same_picture(m.canvas, menu)) << "the menu is back as it was";

    m.step();
    EXPECT_EQ(m.game->frames(), frames + 1) << "and the game goes on from there";
}

TEST(GamesOverlay, TheLeaderboardsViewClosesWithItsCloseControl) {
    Menu m;
    m.step(30);
    const auto [x, y] = m.centre_of("leaderboards");
    m.tap(x, y);
    ASSERT_EQ(m.service.view(), View::Leaderboards);
    const std::uint64_t frames = m.game->frames();
    // The count compared below is unchanged after both frames of this tap, so neither its press
    // nor its release stepped the game or reached the menu underneath.
    m.tap(platform::LocalGamesService::kCloseX, platform::LocalGamesService::kCloseY);
    EXPECT_EQ(m.service.view(), View::None);
    EXPECT_EQ(m.game->frames(), frames);
    EXPECT_EQ(m.game->engine().scene(), "Men_");
}

TEST(GamesOverlay, TheServiceSpeaksTheGamesLanguage) {
    Menu m;
    m.step();
    EXPECT_EQ(m.service.language(), platform::ServiceLanguage::Spanish);
    // The state is changed while the service is already running. One frame is enough for the
    // service to follow, so the language is not merely read once at the start.
    m.game->state().idiomas = 2;
    m.step();
    EXPECT_EQ(m.service.language(), platform::ServiceLanguage::English);
    m.game->state().idiomas = 0;  // not chosen yet: English, as most of the game's texts
    m.step();
    EXPECT_EQ(m.service.language(), platform::ServiceLanguage::English);
}

// The same menu and input with a stand-in that is available too but draws nothing.
std::string plain_run_state(const std::vector<std::vector<InputEvent>>& input) {
    store::MemoryStorage save;
    save.set_text(kSpanishMenu);
    platform::RecordingDevice device;
    platform::RecordingGamesService games;
    games.set_available(true);
    GameConfig cfg;
    // Seed, scene and save text must equal those of Menu. Otherwise the two states could differ
    // for reasons that have nothing to do with the banner.
    cfg.seed = 3;
    cfg.start_scene = "Men_";
    Game game(save, device, games, nullptr, cfg);
    render::Canvas canvas;
    for (const auto& frame : input) game.frame(frame, canvas);
    return state_json(game);
}

TEST(GamesOverlay, TheBannerShowsOnceOverTheGameAndNeverChangesIt) {
    Menu m;
    // Index f holds the events of frame f + 1. Index 0 is the single step before the loop and the
    // loop plays 1 to 199, so both runs last 200 frames. The touch at 40 to 44 makes the
    // comparison cover input too.
    std::vector<std::vector<InputEvent>> input(200);
    input[40] = {{InputEvent::Type::Press, 20, 780}};
    input[44] = {{InputEvent::Type::Release, 20, 780}};
    m.step();
    ASSERT_EQ(m.service.banner(), "orbelune.logro_animal_1") << "the menu's animal unlocks its achievement";
    render::Canvas game_only;
    m.game->draw(game_only);
    EXPECT_FALSE(same_picture(m.canvas, game_only)) << "the banner is on the screen";
    // One pixel well below the banner stands for the rest of the screen here. The test of the
    // first menu's banner measures the whole area drawn.
    EXPECT_EQ(m.canvas.at(240, 500), game_only.at(240, 500)) << "and only at its top";
    for (std::size_t f = 1; f < input.size(); ++f) {
        m.pending = input[f];
        m.step();
    }
    EXPECT_EQ(m.service.banner(), std::nullopt) << "gone after about two seconds";
    input[0].clear();
    EXPECT_EQ(state_json(*m.game), plain_run_state(input)) << "the game ran as it would without the banner";

    // The menu made again creates its animal again: the achievement is no news.
    m.game->engine().goto_scene("Men_");
    // A few frames let the new scene come up and create its animal. The service already holds the
    // achievement as unlocked, so no second banner may start.
    m.step(3);
    EXPECT_EQ(m.service.banner(), std::nullopt);
}

// The first menu earns an achievement at once. Its banner, all the while it slides in,
// rests and slides out, keeps clear of the sign-in and exit buttons of the top corners, in
// either language.
TEST(GamesOverlay, TheFirstMenusBannerLeavesTheSignInAndExitButtonsInSight) {
    for (const std::string& save_text : {kSpanishMenu, kEnglishMenu}) {
        // Each language gets a new Menu with an empty service file, so the achievement is news
        // again and the banner is shown in both rounds.
        Menu m("Men_", save_text);
        // Where the banner drew in any frame: the pixels that differ from the game's alone.
        engine::Box drawn{1e9, 1e9, -1e9, -1e9};
        render::Canvas game_only;
        int frames_shown = 0;
        // Ten frames more than the banner lasts, so that it has ended inside the loop, as is
        // checked below.
        for (int f = 0; f < platform::LocalGamesService::kBannerFrames + 10; ++f) {
            // Asked before the step, so the frame in which the banner runs out is still looked at.
            // Before the first step nothing is earned yet, hence the exception for frame 0.
            const bool showing = m.service.banner().has_value() || f == 0;
            m.step();
            if (!showing) continue;
            m.game->draw(game_only);
            const std::uint32_t* with = std::as_const(m.canvas).pixels();
            const std::uint32_t* without = std::as_const(game_only).pixels();
            bool any = false;
            for (int y = 0; y < render::Canvas::kHeight; ++y)
                for (int x = 0; x < render::Canvas::kWidth; ++x) {
                    if (with[y * render::Canvas::kWidth + x] == without[y * render::Canvas::kWidth + x]) continue;
                    any = true;
                    // The box starts inside out, so the first differing pixel sets all four sides.
                    // Right and bottom take one more than the pixel's index to include its width:
                    // a lone pixel at (100, 5) gives 100, 5, 101, 6.
                    drawn.left = std::min<double>(drawn.left, x);
                    drawn.top = std::min<double>(drawn.top, y);
                    drawn.right = std::max<double>(drawn.right, x + 1);
                    drawn.bottom = std::max<double>(drawn.bottom, y + 1);
                }
            frames_shown += any;
        }
        const std::string language = save_text == kSpanishMenu ? "Spanish" : "English";
        // Without this check a banner that was never drawn would pass, because the box would still
        // be inside out and touch no button. Half the length is enough, as frames with no visible
        // difference are not counted.
        ASSERT_GT(frames_shown, platform::LocalGamesService::kBannerFrames / 2) << language << ": the banner was seen";
        EXPECT_EQ(m.service.banner(), std::nullopt) << language;
        for (const char* button : {"login", "salir"}) {
            engine::Entity* e = m.game->engine().first(button);
            ASSERT_NE(e, nullptr) << button;
            const auto box = e->bbox();
            ASSERT_TRUE(box.has_value()) << button;
            // The box covers everything drawn over all the frames together, so a button touched
            // only during the slide would fail as well.
            EXPECT_FALSE(drawn.overlaps(*box))
                << language << ": the banner [" << drawn.left << ", " << drawn.top << ", " << drawn.right << ", "
                << drawn.bottom << "] covers " << button << " [" << box->left << ", " << box->top << ", " << box->right
                << ", " << box->bottom << "]";
        }
        EXPECT_LT(drawn.top, 20) << language << ": it comes down at the top";
    }
}

TEST(GamesOverlay, WithoutTheLocalServiceAFrameIsTheGamesFrame) {
    store::MemoryStorage save;
    save.set_text(kSpanishMenu);
    platform::RecordingDevice device;
    platform::RecordingGamesService games;
    GameConfig cfg;
    cfg.start_scene = "Men_";
    Game a(save, device, games, nullptr, cfg);
    store::MemoryStorage save_b;
    save_b.set_text(kSpanishMenu);
    Game b(save_b, device, games, nullptr, cfg);
    // With no service to show, the overlay must hand each frame straight to the game: b goes
    // through it, a is run directly, and the pictures and states must come out equal.
    GamesOverlay overlay(b, nullptr);
    render::Canvas ca, cb;
    const std::vector<InputEvent> none;
    for (int i = 0; i < 10; ++i) {
        a.frame(none, ca);
        EXPECT_TRUE(overlay.frame(none, cb));
    }
    EXPECT_TRUE(same_picture(ca, cb));
    EXPECT_EQ(state_json(a), state_json(b));
}

// --- The headless command line ------------------------------------------------------------

class HeadlessService : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's, so it needs a writable array and not a string
        // literal. Each test gets a folder of its own.
        char tmpl[] = "/tmp/orbelune-svc-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The temporary stream closes at the end of this statement, so the save is complete on
        // disk before a run reads it.
        std::ofstream(dir + "/kova.vrn", std::ios::binary) << kSpanishMenu;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Returns the exit code and keeps the error text in err, replacing that of the run before. The
    // standard output is dropped.
    int run(std::vector<std::string> args) {
        std::ostringstream out, e;
        const int rc = headless::run(args, out, e);
        err = e.str();
        return rc;
    }
    static std::string read(const std::string& path) {
        // A file that cannot be opened reads as an empty string, so a search for an expected text
        // then fails and prints nothing.
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string dir, err;
};

TEST_F(HeadlessService, LocalKeepsItsOwnFileInTheSaveFolderAndNothingInTheSave) {
    ASSERT_EQ(run({"--headless", "--save-dir", dir, "--scene", "Men_", "--frames", "20", "--games-service", "local"}), 0)
        << err;
    const std::string services = read(dir + "/services.ini");
    // The number is the value Menu uses for its clock. It can be written out here because the
    // headless run gives the service a fixed time and not the real one.
    EXPECT_NE(services.find("1767225600 orbelune.logro_animal_1"), std::string::npos) << services;
    const std::string save = read(dir + "/kova.vrn");
    EXPECT_EQ(save.find("orbelune."), std::string::npos) << save;
    EXPECT_EQ(save.find("signed_in"), std::string::npos) << save;
}

TEST_F(HeadlessService, TheDefaultStandInAndNoneWriteNoServiceFile) {
    for (std::vector<std::string> extra : {std::vector<std::string>{}, std::vector<std::string>{"--games-service", "none"}}) {
        std::vector<std::string> args{"--headless", "--save-dir", dir, "--scene", "Men_", "--frames", "20"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_EQ(run(args), 0) << err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/services.ini"));
    }
}

// Every fault of the service's file is said naming that file, never as the save's.
TEST_F(HeadlessService, TheServiceFilesFaultsNameItNeverTheSave) {
    std::vector<std::string> lines;
    // The reporter keeps a reference to lines, so it has to be reset before lines goes out of
    // scope. This is done right after the last fault.
    store::set_reporter([&lines](const std::string& line) { lines.push_back(line); });
    const std::string path = dir + "/" + std::string(kServiceFileName);
    {
        // Two handles on the same file play two copies of the game. Only the first gets the lock,
        // so the sign-in through the second must report that it plays without writing.
        const auto first = service_file(dir), second = service_file(dir);
        ASSERT_TRUE(first->hold_lock());
        EXPECT_FALSE(second->hold_lock());
        platform::LocalGamesService copy(*second, [] { return std::int64_t{1}; });
        copy.sign_in();

        platform::LocalGamesService service(*first, [] { return std::int64_t{1}; });
        // The hook returns an errno for the step that is to fail and 0 for the others. Saving
        // writes and then renames: a failed write is reported as "cannot write", and once the
        // second hook lets the write pass, a failed rename as "cannot replace".
        first->set_fault_hook([](store::FileStorage::Step st) { return st == store::FileStorage::Step::Write ? ENOSPC : 0; });
        service.sign_in();
        first->set_fault_hook([](store::FileStorage::Step st) { return st == store::FileStorage::Step::Rename ? EIO : 0; });
        service.unlock_achievement("orbelune.logro_animal_3");
    }
    // Both saves above failed, so no file stands at this path and a folder can be made there.
    // Merely constructing the service on it is enough to read it and report the fault.
    std::filesystem::create_directories(path + "/inside");
    {
        const auto folder = service_file(dir);
        platform::LocalGamesService service(*folder, [] { return std::int64_t{1}; });
    }
    store::set_reporter({});
    const std::string file = "the games service's file '" + path + "'";
    // The whole list is compared, so the order counts and a fault reported twice would fail too.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "orbelune: another copy of the game is using " + file + "; this one plays without writing it",
                         "orbelune: cannot write " + file + ": No space left on device",
                         "orbelune: cannot replace " + file + ": Input/output error",
                         "orbelune: cannot read " + file + ": it is a folder; the game plays on without writing it and "
                                                           "leaves the file as it is"}));
}

TEST_F(HeadlessService, ABadChoiceIsRefusedNamingTheOption) {
    // The value is matched exactly: a capital letter, a trailing space or an empty value is
    // refused with exit code 2, like an unknown word. An option with nothing after it gets a
    // message of its own.
    for (const char* bad : {"phone", "", "Local", "local "}) {
        EXPECT_EQ(run({"--headless", "--games-service", bad}), 2) << bad;
        EXPECT_NE(err.find("--games-service"), std::string::npos) << err;
    }
    EXPECT_EQ(run({"--headless", "--games-service"}), 2);
    EXPECT_NE(err.find("--games-service needs a value"), std::string::npos) << err;
}

TEST_F(HeadlessService, AScriptThatOpensTheViewLeavesTheGameWhereItWas) {
    // The achievements button of the Spanish menu with a service, pressed at frame 10; the
    // view stays open to the end.
    std::ofstream(dir + "/in.txt") << "10 press 240 257\n11 release 240 257\n20 press 240 600\n21 move 240 200\n";
    ASSERT_EQ(run({"--headless", "--save-dir", dir, "--scene", "Men_", "--frames", "60", "--games-service", "local",
                   "--input", dir + "/in.txt", "--state", dir + "/s.json"}),
              0)
        << err;
    const std::string json = read(dir + "/s.json");
    // The release at frame 11 is the last the game handles. Frames 12 to 60 belong to the view, so
    // the later press and move never reach the game and its count stays at 11.
    EXPECT_NE(json.find("\"frame\":11,"), std::string::npos) << json.substr(0, 80);
    EXPECT_NE(json.find("\"scene\":\"Men_\""), std::string::npos);
}

}  // namespace
}  // namespace orb::app

namespace orb::app {
namespace {

// A desktop session with the local service, recorded the way the frontends record (by the
// frames shown), replays exactly with the command its closing line gives, although the
// player opened and closed a view in the middle of it.
TEST_F(HeadlessService, ASessionThatOpenedAViewReplaysExactly) {
    store::MemoryStorage save, service_file;
    save.set_text(kSpanishMenu);
    platform::RecordingDevice device;
    // This clock stands at 0 while the headless run has another time. The states must still agree,
    // so the service's clock may not find its way into the game's state.
    std::int64_t now = 0;
    platform::LocalGamesService service(service_file, [&now] { return now; });
    GameConfig cfg;
    cfg.seed = 9;
    cfg.start_scene = "Men_";
    SessionRecorder rec(cfg.seed, cfg.start_scene, save.text());
    // The closing line repeats these options. A replay without the local service would have no
    // view to take the frames and input in the middle, and the game would run on through them.
    rec.set_replay_options("--games-service local");
    Game game(save, device, service, nullptr, cfg);
    GamesOverlay overlay(game, &service);
    render::Canvas canvas;

    std::map<int, std::vector<InputEvent>> played;
    played[20] = {{InputEvent::Type::Press, 240, 257}};
    played[21] = {{InputEvent::Type::Release, 240, 257}};  // the achievements view opens
    played[30] = {{InputEvent::Type::Press, 240, 640}};
    played[32] = {{InputEvent::Type::Move, 240, 300}};
    played[33] = {{InputEvent::Type::Release, 240, 300}};
    InputEvent back;
    back.type = InputEvent::Type::KeyDown;
    played[40] = {back};                                   // closed
    played[50] = {{InputEvent::Type::Press, 240, 640}};    // a run starts
    played[51] = {{InputEvent::Type::Release, 240, 640}};
    played[90] = {{InputEvent::Type::Press, 240, 640}};    // a jump in it
    played[91] = {{InputEvent::Type::Release, 240, 640}};
    // Each take() hands over what was recorded since the last one. This first call fetches what
    // comes before the first frame, and the pieces joined in order make the file to replay.
    std::string recording = rec.take();
    for (int f = 1; f <= 160; ++f) {
        const std::vector<InputEvent> events = played.count(f) ? played[f] : std::vector<InputEvent>{};
        // Events are numbered by the frames shown, before the frame is run. The game's own count
        // falls 19 behind after the view: the press at frame 50 would be recorded as 31 and
        // replayed too early.
        rec.add(overlay.frames() + 1, events);
        overlay.frame(events, canvas);
        recording += rec.take();
    }
    // The game still handles the release at 21, which opens the view. It then waits from frame 22
    // to 40, the closing frame included, which is 19 frames and leaves 141.
    ASSERT_EQ(game.frames(), 160u - 19u) << "the game waited while the view was open";
    recording += rec.closing(overlay.frames());
    const std::string closing = "--frames 160 --input FILE --save-dir DIR --games-service local\n";
    ASSERT_NE(recording.find(closing), std::string::npos) << recording;

    std::ofstream(dir + "/session.txt") << recording;
    // The replay needs the seed, scene, save text and number of shown frames of the session: 160,
    // not the 141 the game ran. The save is the Spanish one that SetUp put in the folder.
    ASSERT_EQ(run({"--headless", "--seed", "9", "--scene", "Men_", "--frames", "160", "--input", dir + "/session.txt",
                   "--save-dir", dir, "--games-service", "local", "--state", dir + "/replay.json"}),
              0)
        << err;
    EXPECT_EQ(read(dir + "/replay.json"), state_json(game));
}

}  // namespace
}  // namespace orb::app
