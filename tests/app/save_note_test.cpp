// The desktop's note over the game when its progress is not being kept: said in the window,
// in the game's language, for a while, and never changing the game.
#include "app/save_note.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/state_json.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/storage.hpp"
#include "support/picture.hpp"

namespace fs = std::filesystem;

namespace orb::app {
namespace {

// The band at the bottom of the view where the note stands.
constexpr engine::Box kNoteBand{0, 680, 480, 780};

class SaveNoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orb_note_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "kova.vrn").string();
        store::set_reporter([](const std::string&) {});
    }
    void TearDown() override {
        store::set_reporter({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void save_language(int idiomas) {
        std::ofstream(path_, std::ios::binary) << "[Juego]\nIdioma=\"" << idiomas << "\"\nTutorial=\"1\"\n";
    }

    fs::path dir_;
    std::string path_;
};

// The game on a storage from the main menu, with the note over each frame.
struct Desktop {
    explicit Desktop(store::Storage& storage) : note(storage) {
        GameConfig cfg;
        cfg.seed = 4;
        cfg.start_scene = "Men_";
        game = std::make_unique<Game>(storage, device, games, nullptr, cfg);
    }
    // One frame as the window shows it; also the same frame without the note.
    void frame() {
        game->frame({}, canvas);
        bare = canvas;
        note.frame(canvas, static_cast<int>(game->state().idiomas));
    }
    bool untouched() const {
        return std::equal(canvas.rgba(), canvas.rgba() + render::Canvas::kWidth * render::Canvas::kHeight * 4,
                          bare.rgba());
    }

    platform::RecordingDevice device;
    platform::RecordingGamesService games;
    std::unique_ptr<Game> game;
    SaveNote note;
    render::Canvas canvas, bare;
};

struct Said {
    int idiomas;
    std::vector<std::string> words;  // pieces of the note's lines
};

class SecondCopy : public SaveNoteTest, public ::testing::WithParamInterface<Said> {};

TEST_P(SecondCopy, IsToldInTheWindowForAWhileAndTheGameIsTheSame) {
    save_language(GetParam().idiomas);
    store::FileStorage first(path_);
    ASSERT_TRUE(first.hold_lock());
    store::FileStorage second(path_);
    ASSERT_FALSE(second.hold_lock());
    Desktop desktop(second);
    // The same game on a save that works, to hold the state against.
    store::MemoryStorage copy;
    copy.set_text(second.read());
    Desktop plain(copy);

    for (int frame = 1; frame <= SaveNote::kShownFrames + SaveNote::kFadeFrames + 10; ++frame) {
        desktop.frame();
        plain.frame();
        if (frame == 1 || frame == SaveNote::kShownFrames) {
            for (const std::string& w : GetParam().words)
                EXPECT_TRUE(testing::shows_whole(desktop.canvas, "fuente_4", w, kNoteBand)) << w << " at frame " << frame;
        }
        EXPECT_EQ(desktop.note.shown(), frame <= SaveNote::kShownFrames + SaveNote::kFadeFrames) << frame;
    }
    EXPECT_TRUE(desktop.untouched()) << "the note is gone after it faded";
    EXPECT_EQ(state_json(*desktop.game), state_json(*plain.game));
}

INSTANTIATE_TEST_SUITE_P(Languages, SecondCopy,
                         ::testing::Values(Said{2, {"Another copy of the game", "plays without saving."}},
                                           Said{1, {"Otra copia del juego", "juega sin guardar."}}));

TEST_F(SaveNoteTest, TheCopyThatSavesShowsNothing) {
    save_language(2);
    store::FileStorage storage(path_);
    ASSERT_TRUE(storage.hold_lock());
    Desktop desktop(storage);
    for (int frame = 1; frame <= 90; ++frame) {
        desktop.frame();
        ASSERT_TRUE(desktop.untouched()) << frame;
    }
}

TEST_F(SaveNoteTest, WritesThatKeepFailingAreToldAndTheNoteGoesWhenTheyWork) {
    save_language(2);
    store::FileStorage storage(path_);
    ASSERT_TRUE(storage.hold_lock());
    bool broken = true;
    storage.set_fault_hook([&](store::FileStorage::Step st) {
        return broken && st == store::FileStorage::Step::Write ? ENOSPC : 0;
    });
    Desktop desktop(storage);
    desktop.game->ctx().save.open().raise(state::keys::kDeaths, 1);
    // A second of failing is nothing to tell yet: the next frames may well store it.
    for (int frame = 1; frame < SaveNote::kFailingFrames; ++frame) {
        desktop.frame();
        ASSERT_TRUE(desktop.untouched()) << frame;
    }
    desktop.frame();
    EXPECT_TRUE(desktop.note.shown());
    EXPECT_TRUE(testing::shows_whole(desktop.canvas, "fuente_4", "Progress cannot be saved", kNoteBand));
    broken = false;
    for (int frame = 1; frame <= SaveNote::kFadeFrames + 1; ++frame) desktop.frame();
    EXPECT_FALSE(desktop.note.shown());
    EXPECT_TRUE(desktop.untouched());
}

}  // namespace
}  // namespace orb::app
