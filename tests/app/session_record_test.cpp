// A recorded session is a headless input script that replays exactly: the events read back
// as they were given, and the command its last line prints, run on the real executable with
// the save extracted as its header says, ends in the very same state and save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/runner.hpp"
#include "app/session_record.hpp"
#include "game/game.hpp"
#include "platform/services/recording_games_service.hpp"
#include "game/state_digest.hpp"
#include "game/state_json.hpp"
#include "platform/store/storage.hpp"

namespace {

namespace fs = std::filesystem;
using orb::engine::InputEvent;
using orb::engine::Key;

// Tests recordings at two levels. The first test turns hand-made events into text and parses it in
// the same process; the session tests play the game in memory, then give the recording to a shell
// that runs the real executable, and compare the resulting state and save. Both build a recording
// in the same order: take for the header, add with rising frame numbers, take again for the
// events, and closing last. The replay depends on that closing text, because it cuts its command
// out of it.
InputEvent key(Key k) {
    InputEvent ev;
    ev.type = InputEvent::Type::KeyDown;
    ev.key = k;
    return ev;
}

// Only the fields its type uses count: a key event's position and a pointer event's key are
// ignored.
bool same(const InputEvent& a, const InputEvent& b) {
    if (a.type != b.type) return false;
    if (a.type == InputEvent::Type::KeyDown) return a.key == b.key;
    return a.x == b.x && a.y == b.y;  // exactly: a replay must read back the very same number
}

TEST(SessionRecord, EveryEventReadsBackExactlyAtItsFrame) {
    struct Frame {
        std::uint64_t frame;
        std::vector<InputEvent> events;
    };
    // Numbers that a short decimal form would change: 1/3 has no finite decimal, and
    // 799.99999999999989 is the double just below 800, which six digits would print as 800. The
    // gaps between frame numbers show that events stay at their own frame.
    const std::vector<Frame> frames = {
        {1, {{InputEvent::Type::Move, 0, 0}}},
        {2, {{InputEvent::Type::Press, 240, 640}, {InputEvent::Type::Move, 1.0 / 3.0, 799.99999999999989}}},
        {7, {{InputEvent::Type::Release, 123.456789012345, 0.1}, key(Key::Back)}},
        {8, {key(Key::Enter), key(Key::Left)}},
        // The letterbox bars lie outside the view: a desktop mouse there gives such numbers.
        {4000, {{InputEvent::Type::Press, -12.5, 812}, {InputEvent::Type::Release, 480, 1e-7}}},
    };
    orb::app::SessionRecorder rec(42, "r_inicio", std::string("[Juego]\nIdioma=\"2\"\n"));
    std::string text = rec.take();
    for (const Frame& f : frames) rec.add(f.frame, f.events);
    text += rec.take() + rec.closing(4000);

    std::ostringstream err;
    const auto script = orb::headless::parse_script(text, "recording", err);
    ASSERT_TRUE(script.has_value()) << err.str() << text;
    // The header, the save lines in it and the closing line must add no frame to the script.
    ASSERT_EQ(script->size(), frames.size()) << text;
    for (const Frame& f : frames) {
        const auto it = script->find(f.frame);
        ASSERT_NE(it, script->end()) << "frame " << f.frame;
        ASSERT_EQ(it->second.size(), f.events.size()) << "frame " << f.frame;
        for (std::size_t i = 0; i < f.events.size(); ++i)
            EXPECT_TRUE(same(it->second[i], f.events[i])) << "frame " << f.frame << " event " << i << "\n" << text;
    }
    EXPECT_NE(text.find("seed 42"), std::string::npos) << text;
}

class SessionReplay : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/orbelune-record-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps the bytes as they are; a file that can't be opened reads as an empty
    // string.
    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

    struct Played {
        std::string recording, state, save;
    };

    // Plays `frames` frames of the real game as a frontend does, recording what it is given
    // (a tap, a drag and a back key in turn) and the state's digest after each frame.
    static Played play(std::uint64_t seed, const std::string& scene, const std::optional<std::string>& save,
                       std::uint64_t frames, bool with_input) {
        orb::store::MemoryStorage storage;
        storage.set_text(save);
        orb::platform::RecordingDevice device;
        orb::platform::RecordingGamesService games;
        orb::GameConfig cfg;
        cfg.seed = seed;
        cfg.start_scene = scene;
        orb::app::SessionRecorder rec(seed, scene, storage.read());
        Played out;
        out.recording = rec.take();
        {
            orb::Game game(storage, device, games, nullptr, cfg);
            orb::render::Canvas canvas;
            for (std::uint64_t f = 1; f <= frames; ++f) {
                std::vector<InputEvent> in;
                const std::uint64_t phase = f % 97;
                const double x = static_cast<double>((f * 37) % 480), y = 300 + static_cast<double>((f * 53) % 500);
                if (with_input && phase == 10) in.push_back({InputEvent::Type::Press, x, y});
                if (with_input && phase > 10 && phase < 16) in.push_back({InputEvent::Type::Move, x, y + phase * 9.5});
                if (with_input && phase == 16) in.push_back({InputEvent::Type::Release, x, y + 150.25});
                if (with_input && f % 1000 == 500) in.push_back(key(Key::Back));
                rec.add(game.frames() + 1, in);
                game.frame(in, canvas);
                rec.add_digest(game.frames(), orb::state_digest(game));
            }
            game.flush();
            out.state = orb::state_json(game);
            out.recording += rec.take() + rec.closing(game.frames());
        }
        out.save = storage.text().value_or("");
        return out;
    }

    // Runs the replay command the recording's last line prints, after writing the save its
    // header holds with the command the header gives, with `more` arguments after it;
    // returns the exit status, and what it said on the standard error in `said`.
    int replay(const Played& p, const std::string& state_file, const std::string& more = "",
               std::string* said = nullptr) {
        const std::string file = dir + "/session.txt";
        {
            std::ofstream f(file, std::ios::binary);
            f << p.recording;
        }
        const std::string save_dir = dir + "/save";
        fs::create_directories(save_dir);
        const std::size_t at = p.recording.rfind("# end at frame ");
        EXPECT_NE(at, std::string::npos) << p.recording;
        std::string command = p.recording.substr(p.recording.find("orbelune ", at));
        command.pop_back();  // the newline
        if (p.recording.find("\n#| ") != std::string::npos) {
            const std::string sed = "sed -n 's/^#| \\{0,1\\}//p' " + file + " > " + save_dir + "/kova.vrn";
            EXPECT_NE(p.recording.find(sed.substr(0, sed.find(' ' + file))), std::string::npos)
                << "the header tells how to write the save";
            if (std::system(sed.c_str()) != 0) return -1;
        }
        auto replace = [&](const std::string& word, const std::string& by) {
            const auto pos = command.find(word);
            if (pos != std::string::npos) command.replace(pos, word.size(), by);
        };
        replace("orbelune ", std::string(ORB_EXE) + " ");
        replace(" FILE", " " + file);
        replace(" DIR", " " + save_dir);
        command += " --state " + state_file + (p.recording.find("\n#| ") == std::string::npos ? " --save-dir " + save_dir : "");
        command += more + " 2>" + dir + "/stderr.txt";
        const int status = std::system(command.c_str());
        if (said) *said = read(dir + "/stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dir;
};

struct Session {
    const char* scene;
    const char* save;  // nullptr: no save yet
    std::uint64_t frames;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Session.
void PrintTo(const Session& s, std::ostream* os) {
    *os << s.scene << (s.save ? " with a save" : " with no save") << ", " << s.frames << " frames";
}

class SessionReplays : public SessionReplay, public ::testing::WithParamInterface<Session> {};

TEST_P(SessionReplays, EndsInTheSameStateAndSave) {
    const Session s = GetParam();
    // A null pointer must not reach the string constructor, so it becomes nullopt first.
    const std::optional<std::string> save = s.save ? std::optional<std::string>(s.save) : std::nullopt;
    const Played played = play(77, s.scene, save, s.frames, true);
    // The input changed the session: a replay that ignored it would not pass.
    ASSERT_NE(played.state, play(77, s.scene, save, s.frames, false).state);

    const std::string state_file = dir + "/replayed.json";
    // ASSERT, because the two files compared below mean nothing unless the replay succeeded.
    ASSERT_EQ(replay(played, state_file), 0) << played.recording.substr(0, 400);
    EXPECT_EQ(read(state_file), played.state);
    EXPECT_EQ(read(dir + "/save/kova.vrn"), played.save);
}

// Tests are named by index, since two rows share the scene "start" and names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Starts, SessionReplays,
    ::testing::Values(Session{"start", nullptr, 1500},
                      Session{"start", "[Juego]\nIdioma=\"2\"\nTutorial=\"1\"\n\n[conf]\nsonido=\"1\"\n", 1500},
                      Session{"r_inicio", "[Juego]\nIdioma=\"1\"\nTutorial=\"1\"\n", 900}),
    [](const auto& info) { return "session" + std::to_string(info.index); });

}  // namespace

namespace {

// What a recording's digests are for: its replay on any build is compared with the recorded
// state frame by frame, and the first frame that differs is named.
struct Parting {
    const char* what;
    std::uint64_t frame;  // the frame the replay names; 0: none
};

void PrintTo(const Parting& p, std::ostream* os) { *os << p.what; }

class RecordedDigests : public SessionReplay, public ::testing::WithParamInterface<Parting> {};

// The recording as it was, then with one frame's digest not what the game had (another build
// that rounded one number of that frame differently), then with the press of frame 301 and
// its first move gone (a replay that lost an event; that press jumps): the replay names
// exactly the frame where each parts.
TEST_P(RecordedDigests, TheReplayNamesTheFirstFrameWhoseStateDiffers) {
    const Parting c = GetParam();
    Played played = play(77, "r_inicio", std::string("[Juego]\nIdioma=\"1\"\nTutorial=\"1\"\n"), 900, true);
    const auto recorded = orb::app::read_digests(played.recording);
    ASSERT_EQ(recorded.unreadable, 0);
    ASSERT_EQ(recorded.by_frame.size(), 900u) << "a digest for every frame";
    ASSERT_EQ(recorded.by_frame.begin()->first, 1u);

    std::string& text = played.recording;
    if (std::string(c.what) == "one digest off") {
        // Frame 437 is the 17th digest of the line that starts at frame 421.
        const std::size_t line = text.find("\n#= 421 ");
        ASSERT_NE(line, std::string::npos) << text.substr(0, 2000);
        const std::size_t at = line + std::string("\n#= 421 ").size() + 16 * 17;
        text[at] = text[at] == '0' ? '1' : '0';
    } else if (std::string(c.what) == "a tap lost") {
        for (const char* event : {"\n301 press ", "\n302 move "}) {
            const std::size_t at = text.find(event);
            ASSERT_NE(at, std::string::npos) << event;
            text.erase(at + 1, text.find('\n', at + 1) - at);
        }
    }

    std::string said;
    const std::string digests = dir + "/replayed-digests.txt";
    ASSERT_EQ(replay(played, dir + "/replayed.json", " --digests " + digests, &said), 0) << said;
    const std::string parts = "the replay parts from the recording at frame ";
    if (c.frame == 0) {
        EXPECT_EQ(said.find(parts), std::string::npos) << said;
        // The runner's own digests are the recording's lines, one for one.
        std::string lines;
        std::istringstream in(played.recording);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("#= ", 0) == 0) lines += l + "\n";
        EXPECT_EQ(read(digests), lines);
    } else {
        EXPECT_NE(said.find(parts + std::to_string(c.frame) + ":"), std::string::npos) << said;
        EXPECT_EQ(said.find(parts, said.find(parts) + 1), std::string::npos) << "said once: " << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordedDigests,
                         ::testing::Values(Parting{"as recorded", 0}, Parting{"one digest off", 437},
                                           Parting{"a tap lost", 301}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
