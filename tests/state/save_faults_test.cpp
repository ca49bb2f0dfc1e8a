// The save on a hostile disk: whatever the file system does, the player's progress is never
// lost, the game never stops, and each kind of failure is said once in one clear line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/ini.hpp"
#include "platform/store/storage.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/player/personaje.hpp"
#include "run/world.hpp"
#include "state/save_file.hpp"

namespace fs = std::filesystem;

namespace orb::store {
namespace {

// Reads around FileStorage, so neither its fault hook nor anything it keeps in memory can colour
// the result. A missing file gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Gives each test a fresh folder, a save path in it, and a list of every line the storage reports,
// so tests can check both what was said and how often.
class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orb_faults_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "kova.vrn").string();
        set_reporter([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        // The reporter holds a pointer to this fixture, so it has to go before the fixture does; a
        // later report would otherwise write into a destroyed list.
        set_reporter({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Lines reported that contain every one of `parts`.
    int lines_with(std::initializer_list<std::string> parts) const {
        // Counts lines, not matches: a line counts once when it holds all the parts, in whatever
        // order they stand.
        int n = 0;
        for (const auto& l : lines_) {
            bool all = true;
            for (const auto& p : parts) all = all && l.find(p) != std::string::npos;
            n += all;
        }
        return n;
    }
    // Runs the real start-up and a few frames on the storage, as a player's session would.
    static void play(Storage& storage, int frames = 5) {
        // The device and the games service are declared before the game that uses them, so they
        // outlive it.
        platform::RecordingDevice device;
        platform::RecordingGamesService games;
        GameConfig cfg;
        Game game(storage, device, games, nullptr, cfg);
        render::Canvas canvas;
        for (int i = 0; i < frames; ++i) game.frame({}, canvas);
        // The game itself goes on from what it holds in memory.
        EXPECT_EQ(game.ctx().save.open().read(state::keys::kExperienceMigrated), 1);
    }

    fs::path dir_;
    std::string path_;
    std::vector<std::string> lines_;
};

// The good save that most tests put in place first. Afterwards it is compared byte for byte, so
// even a rewrite with equal values in another layout would show.
const std::string kProgress = "[kova]\ntotalpuntos=\"NTA=\"\n[exp]\ntom=\"1\"\nexpe=\"NTAwMA==\"\n";

// --- 1. A save that exists but cannot be read is never replaced ---------------------------

struct Unreadable {
    const char* name;
    // Takes the storage as well as the path, because one kind fails through the fault hook while
    // the others put something unreadable at the path.
    std::function<void(const std::string& path, FileStorage& s)> make;
    const char* reason;
};

// The fixture has no parameters of its own, so WithParamInterface adds them to it.
class UnreadableSave : public SaveFaults, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableSave, IsLeftAsItIsAndTheGamePlaysOnInMemory) {
    FileStorage storage(path_);
    GetParam().make(path_, storage);
    // symlink_status looks at the link and does not follow it, which the link loop needs:
    // following it would end in an error. Only the I/O error case has a regular file here.
    const bool regular = fs::is_regular_file(fs::symlink_status(path_));
    play(storage);
    // A second session on the same storage must neither say the failure again nor start to write.
    play(storage);
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(path_)), regular);
    // Only a regular file is read back: opening the FIFO here would wait for a writer.
    if (regular) {
        EXPECT_EQ(slurp(path_), kProgress);
    }
    // The first count proves that the right line came once, the next that nothing else was said.
    EXPECT_EQ(lines_with({"cannot read the save", path_, GetParam().reason}), 1) << ::testing::PrintToString(lines_);
    EXPECT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
    // The refusal outlives the sessions: a direct replace is still turned down.
    EXPECT_FALSE(storage.replace("k=\"1\"\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableSave,
    ::testing::Values(
        Unreadable{"an_io_error",
                   [](const std::string& p, FileStorage& s) {
                       put(p, kProgress);
                       // The hook returns the errno a step should fail with, and 0 lets it go on.
                       // Only reading fails here, so a write would get through if the storage
                       // tried one; the file survives because it does not.
                       s.set_fault_hook([](FileStorage::Step st) { return st == FileStorage::Step::Read ? EIO : 0; });
                   },
                   "Input/output error"},
        Unreadable{"a_folder", [](const std::string& p, FileStorage&) { fs::create_directory(p); }, "folder"},
        // A FIFO would block a plain open for ever.
        Unreadable{"a_fifo", [](const std::string& p, FileStorage&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                   "not a regular file"},
        Unreadable{"a_link_loop", [](const std::string& p, FileStorage&) { fs::create_symlink(p, p); },
                   "Too many levels of symbolic links"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFaults, AMissingSaveStillReadsAsAFreshGame) {
    FileStorage storage(path_);
    // Missing is a state of its own, apart from an unreadable save: here the game may create the
    // file, and nothing is reported.
    EXPECT_EQ(storage.load().status, Loaded::Status::Missing);
    play(storage);
    EXPECT_NE(slurp(path_).find("[exp]\ntom=\"1\"\n"), std::string::npos);
    EXPECT_TRUE(lines_.empty()) << ::testing::PrintToString(lines_);
}

// --- 2 and 3. Links: a temporary's name is never followed; a linked save keeps its link ---

TEST_F(SaveFaults, ALinkWhereTheTemporaryWouldGoIsNeverFollowed) {
    const fs::path victim = dir_ / "victim.txt";
    put(victim, "precious");
    for (const char* name : {"kova.vrn.tmp", "kova.vrn.tmp.0", "kova.vrn.tmp.1"})
        fs::create_symlink(victim, dir_ / name);
    // Every name this process could pick next, taken by a link to the victim.
    for (int n = 0; n < 50; ++n)
        fs::create_symlink(victim, path_ + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(n));
    FileStorage storage(path_);
    // The names numbered 0 to 49 are all taken, yet each replace has to succeed without writing
    // through a link.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(storage.replace("k=\"" + std::to_string(i) + "\"\n"));
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_EQ(slurp(path_), "k=\"2\"\n");
    // Taking the lock clears the leftover names. It has to remove the links themselves, as the
    // victim's text is checked once more below.
    ASSERT_TRUE(storage.hold_lock());
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    EXPECT_EQ(slurp(victim), "precious");
}

TEST_F(SaveFaults, ALinkedSaveReplacesItsTargetAndStaysALink) {
    fs::create_directories(dir_ / "synced");
    const fs::path real = dir_ / "synced" / "kova.vrn";
    put(real, kProgress);
    fs::create_symlink("synced/kova.vrn", path_);  // relative, as a player would make it
    FileStorage storage(path_);
    EXPECT_EQ(storage.read(), kProgress);
    // A rename onto the link's own name would put a plain file in its place and leave the target
    // old. The new text therefore has to land on the target.
    ASSERT_TRUE(storage.replace("k=\"new\"\n"));
    storage.flush();
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(slurp(real), "k=\"new\"\n");
    // Makes sure the folder holds something, as the loop below would pass on an empty one without
    // checking anything.
    EXPECT_TRUE(fs::is_empty(dir_ / "synced") == false);
    for (const auto& e : fs::directory_iterator(dir_ / "synced")) EXPECT_EQ(e.path(), real);
}

// --- 4. Every write failure is survived and said once -------------------------------------

struct WriteFault {
    const char* name;
    // A case that needs the fault hook also hands back its own storage through the pointer. One
    // that leaves it null gets a plain storage on the returned path.
    std::function<std::string(const fs::path& dir, FileStorage*&)> make;  // gives the save's path
    const char* reason;
};

class WriteFailure : public SaveFaults, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFailure, KeepsTheOldFileAndSaysSoOncePerKind) {
    FileStorage* hooked = nullptr;
    const std::string path = GetParam().make(dir_, hooked);
    std::unique_ptr<FileStorage> own;
    // Exactly one of the two pointers is set, and the reference below hides which one it is.
    if (!hooked) own = std::make_unique<FileStorage>(path);
    FileStorage& storage = hooked ? *hooked : *own;
    // False for the save whose folder is a file: nothing can exist under that path, so there is no
    // old text to compare.
    const bool had_file = fs::is_regular_file(path);
    // Four failures of the same kind must give a single line, while every call still returns
    // false.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(storage.replace("k=\"" + std::to_string(i) + "\"\n"));
    if (had_file) {
        EXPECT_EQ(slurp(path), kProgress);
    }
    ASSERT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
    EXPECT_NE(lines_[0].find(GetParam().reason), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find(dir_.string()), std::string::npos) << lines_[0];
    // A failed write has to clear up after itself at once; no lock is taken here that would do it
    // later.
    for (const auto& e : fs::recursive_directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // The test owns the storage that `failing` makes. In the case without a hook the pointer is
    // null and the delete does nothing.
    delete hooked;
}

// A FileStorage on a save holding progress, told to fail at one step with one errno.
std::function<std::string(const fs::path&, FileStorage*&)> failing(FileStorage::Step at, int err) {
    // The step and the errno are captured by value, because the function returned here runs long
    // after `failing` has ended.
    return [at, err](const fs::path& dir, FileStorage*& s) {
        const std::string path = (dir / "kova.vrn").string();
        put(path, kProgress);
        s = new FileStorage(path);
        s->set_fault_hook([at, err](FileStorage::Step st) { return st == at ? err : 0; });
        return path;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteFailure,
    ::testing::Values(
        WriteFault{"a_full_disk", failing(FileStorage::Step::Write, ENOSPC), "No space left on device"},
        WriteFault{"a_read_only_folder", failing(FileStorage::Step::CreateTemp, EROFS), "Read-only file system"},
        WriteFault{"no_permission", failing(FileStorage::Step::CreateTemp, EACCES), "Permission denied"},
        WriteFault{"a_failed_rename", failing(FileStorage::Step::Rename, EIO), "Input/output error"},
        // The new text could not be put on the disk: swapping it in could leave an empty
        // file after a power cut.
        WriteFault{"a_failed_sync", failing(FileStorage::Step::Sync, EIO), "Input/output error"},
        WriteFault{"a_save_folder_that_is_a_file",
                   [](const fs::path& dir, FileStorage*&) {
                       put(dir / "plain", "a file");
                       return (dir / "plain" / "kova.vrn").string();
                   },
                   "Not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. The write only
// fails with an error when that signal is ignored, blocked or handled.
TEST_F(SaveFaults, AFileSizeLimitFailsTheWriteInsteadOfEndingTheGame) {
    put(path_, kProgress);
    // The limit is set in a child because it holds for the whole process and, once its hard value
    // is lowered, an ordinary process cannot raise it again.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        set_reporter({});
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        FileStorage storage(path_);
        // This text has 64 bytes and fits in the limit of 1024; the next one, with 4096, does not.
        // Exit status 4 means that one of the two went the other way, 3 that the limit could not
        // be set.
        const bool small = storage.replace(kProgress + "# small\n");
        const bool large = storage.replace(std::string(4096, 'x'));
        ::_exit(small && !large ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The small text is the last one that succeeded, so the failed large write must have left it
    // whole.
    EXPECT_EQ(slurp(path_), kProgress + "# small\n");
}

TEST_F(SaveFaults, FailuresOfDifferentKindsAreEachSaid) {
    put(path_, kProgress);
    FileStorage storage(path_);
    int err = ENOSPC;
    FileStorage::Step at = FileStorage::Step::Write;
    // Captured by reference, so changing `at` and `err` below changes the fault of the same
    // storage between calls.
    storage.set_fault_hook([&](FileStorage::Step st) { return st == at ? err : 0; });
    EXPECT_FALSE(storage.replace("a"));
    EXPECT_FALSE(storage.replace("b"));
    // A new step with a new error counts as another kind and gets its own line, although the
    // storage has already reported a failure.
    at = FileStorage::Step::Rename;
    err = EXDEV;
    EXPECT_FALSE(storage.replace("c"));
    at = FileStorage::Step::Read;  // the faults are gone: saving works again
    EXPECT_TRUE(storage.replace("d"));
    EXPECT_EQ(slurp(path_), "d");
    EXPECT_EQ(lines_with({"cannot write the save", "No space left"}), 1);
    EXPECT_EQ(lines_with({"cannot replace the save", "cross-device"}), 1);
    EXPECT_EQ(lines_.size(), 2u) << ::testing::PrintToString(lines_);
}

// --- 5. One writer: a second copy of the game plays without writing -----------------------

TEST_F(SaveFaults, ASecondCopyOnTheSameSaveSaysSoAndNeverWrites) {
    put(path_, kProgress);
    FileStorage first(path_);
    ASSERT_TRUE(first.hold_lock());
    // Both storages live in one process and must still exclude each other. A POSIX record lock
    // alone would not do that, as it belongs to the process and would be granted twice.
    FileStorage second(path_);
    EXPECT_FALSE(second.hold_lock());
    EXPECT_TRUE(second.read_only());
    play(second);
    EXPECT_EQ(slurp(path_), kProgress);
    // Said once, although a whole session was played on the storage after the refused lock.
    EXPECT_EQ(lines_with({"another copy of the game", path_}), 1) << ::testing::PrintToString(lines_);
    // The refused copy must not have disturbed the lock or the writing of the first.
    EXPECT_TRUE(first.replace("k=\"1\"\n"));
    EXPECT_EQ(slurp(path_), "k=\"1\"\n");
}

TEST_F(SaveFaults, TheLockIsAProcesssAndEndsWithIt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileStorage holder(path_);
        if (!holder.hold_lock()) ::_exit(3);
        ::raise(SIGSTOP);  // holds it until the parent has tried
        ::_exit(0);
    }
    int status = 0;
    // WUNTRACED lets waitpid return when the child stops, and by then it holds the lock. Without
    // it the parent would wait for an end that never comes.
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    // Also fails when the child could not take the lock, as it then exits with 3 instead of
    // stopping.
    ASSERT_TRUE(WIFSTOPPED(status));
    {
        FileStorage other(path_);
        EXPECT_FALSE(other.hold_lock());
    }
    ::kill(child, SIGKILL);
    // Once the killed child has been waited for, its files are closed and its lock is gone, so the
    // attempt below does not race with its end.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    FileStorage after(path_);
    EXPECT_TRUE(after.hold_lock());
}

// --- 6. Huge saves: refused past the bound; the parsed file stays in memory -----------------

TEST_F(SaveFaults, ASaveIsNotGrownPastTheBound) {
    put(path_, kProgress);
    FileStorage storage(path_);
    ASSERT_TRUE(storage.load().status == Loaded::Status::Ok);
    // One byte past the bound is already refused. The second attempt has another size but is the
    // same kind of failure, so it adds no line.
    EXPECT_FALSE(storage.replace(std::string(kMaxSaveBytes + 1, 'x')));
    EXPECT_FALSE(storage.replace(std::string(kMaxSaveBytes + 2, 'x')));
    EXPECT_EQ(slurp(path_), kProgress);
    EXPECT_EQ(lines_with({"not saving", path_, std::to_string(kMaxSaveBytes)}), 1);
    EXPECT_EQ(lines_.size(), 1u);
    // A file already past it (an old broken save) can still be written at its size.
    const std::string big(kMaxSaveBytes + 10, 'y');
    put(path_, big);
    FileStorage again(path_);
    // Reading is not bounded in the same way: the whole oversized text comes back.
    ASSERT_EQ(again.read()->size(), big.size());
    // One byte shorter is still 9 past the bound, but no larger than the file already there, so it
    // is accepted.
    EXPECT_TRUE(again.replace(big.substr(1)));
}

// Counts the storage's reads and writes.
class CountingStorage final : public Storage {
public:
    std::optional<std::string> read() override {
        ++reads;
        return text;
    }
    bool replace(std::string_view t) override {
        text = std::string(t);
        ++writes;
        return true;
    }
    std::optional<std::string> text;
    int reads = 0, writes = 0;
};

TEST(SaveInMemory, AFrameStoresOnceAndLeavesExactlyWhatEveryAccessWouldHave) {
    // The same accesses, stored at every close and batched.
    const std::string start = "; a comment\n[kova]\ntotalpuntos=\"NTA=\"\n[pixeles\nazul=\"Mw==\"\n";
    // One frame's work: 20 accesses that each close at the end of their loop pass, then one more.
    // The raises by 1 come to 20, and the last one is by -20 on even frames and -19 on odd ones.
    auto accesses = [](state::SaveFile& save, int frame) {
        for (int i = 0; i < 20; ++i) {
            auto f = save.open();
            f.raise(state::keys::kTotalScore, 1);
            f.write_plain("exp", "tom", 1);
            f.write_encoded("tmp", "x", frame);
            f.write_encoded("tmp", "x", 0);  // undone in the same access: no change of its own
            (void)f.read(state::keys::kBluePixels);
        }
        auto f = save.open();
        f.raise(state::keys::kTotalScore, -20 + frame % 2);
    };
    CountingStorage each, batched;
    each.text = batched.text = start;
    state::SaveFile each_save(each), batched_save(batched);
    // From here on a close stores nothing by itself; the text reaches the storage at commit().
    batched_save.set_batched(true);
    for (int frame = 0; frame < 6; ++frame) {
        accesses(each_save, frame);
        accesses(batched_save, frame);
        batched_save.commit();
        // Compared only after the commit, as the batched storage lags behind within a frame. Equal
        // text means equal order and layout too, not just equal values.
        EXPECT_EQ(batched.text, each.text) << "frame " << frame;
    }
    EXPECT_EQ(batched.reads, 1) << "read once, then kept in memory";
    EXPECT_EQ(each.reads, 1);
    // Even frames are stored as well, although their raises by 1 and by -20 cancel out.
    EXPECT_EQ(batched.writes, 6) << "at most one store per frame";
    // Six frames of 21 accesses make 126 closes, so storing at each one goes above 120.
    EXPECT_GT(each.writes, 6 * 20);
    // A new SaveFile parses the stored text afresh, so the value under the broken header must have
    // survived all the rewriting.
    EXPECT_EQ(state::SaveFile(batched).open().read(state::keys::kBluePixels), 3) << "the header without ']'";
    // A frame that changes nothing stores nothing.
    { (void)batched_save.open().read(state::keys::kTotalScore); }
    batched_save.commit();
    EXPECT_EQ(batched.writes, 6);
}


// --- 7. Past the limit: the keys the game does not use give way to its progress -------------

// A session of the real game on a storage, from a scene, frame by frame.
class Session {
public:
    explicit Session(Storage& storage, std::string scene = "start") {
        GameConfig cfg;
        cfg.seed = 5;
        cfg.start_scene = std::move(scene);
        game = std::make_unique<Game>(storage, device, games, nullptr, cfg);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) game->frame({}, canvas);
    }
    // A run with its animal on the planet and no spawner, so nothing ends it by chance.
    static std::unique_ptr<Session> run(Storage& storage) {
        auto s = std::make_unique<Session>(storage, "r_inicio");
        s->game->engine().destroy_all("destruir");
        s->step(120);
        return s;
    }
    // Ends the run with a block of another colour on the animal, then plays on until the
    // game-over controls have booked the run.
    void die() {
        engine::Engine& eng = game->engine();
        const run::Personaje* animal = eng.first<run::Personaje>();
        ASSERT_NE(animal, nullptr);
        auto& block = eng.create<run::AEsquivar>(animal->x, animal->y);
        block.end_path();
        block.x = animal->x;
        block.y = animal->y;
        block.hspeed = block.vspeed = block.gravity = 0;
        block.frame = (eng.first<run::World>()->colour() + 1) % 4;
        step();
        ASSERT_EQ(eng.first<run::Personaje>(), nullptr) << "the block did not end the run";
        for (int i = 0; i < 600 && !eng.exists("texto_muerte"); ++i) step();
        ASSERT_TRUE(eng.exists("texto_muerte"));
    }

    platform::RecordingDevice device;
    platform::RecordingGamesService games;
    std::unique_ptr<Game> game;
    render::Canvas canvas;
};

// A stored value as the file holds it now.
std::optional<std::string> stored(const std::string& path, std::string_view section, std::string_view key) {
    const auto doc = IniDocument::parse(slurp(path));
    const auto v = doc.get(section, key);
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

// The keys of the section "otro", which the game does not use, with their values, in file
// order.
std::vector<std::pair<std::string, std::string>> unknown_keys(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    IniDocument::parse(text).each([&](std::string_view section, std::string_view key, std::string_view value) {
        if (section == "otro") out.emplace_back(key, value);
    });
    return out;
}

const std::string kBooked = "[kova]\nmuertes=\"" + state::encode_number(41) + "\"\ntotalpuntos=\"" +
                            state::encode_number(900) + "\"\n[exp]\ntom=\"1\"\ntot=\"" + state::encode_number(5000) +
                            "\"\n";

struct Overgrown {
    const char* name;
    std::string text;  // the save as the game finds it, past the limit
    // How many of its keys in "otro" go: a number, or -1 for some but not all.
    int dropped;
};

std::string many_unknown_keys() {
    std::string text = kBooked + "[otro]\n";
    for (int i = 0; text.size() < 2 * kMaxSaveBytes; ++i)
        text += "clave_" + std::to_string(i) + "=\"" + std::string(60, 'x') + "\"\n";
    return text;
}

class PastTheLimit : public SaveFaults, public ::testing::WithParamInterface<Overgrown> {};

TEST_P(PastTheLimit, EveryRunIsBookedAndWhatGoesIsNamedOnce) {
    const std::string before = GetParam().text;
    ASSERT_GT(before.size(), kMaxSaveBytes);
    put(path_, before);
    const auto unknown_before = unknown_keys(before);
    std::vector<std::pair<std::string, std::string>> kept_first;
    for (int session = 1; session <= 2; ++session) {
        FileStorage storage(path_);
        ASSERT_TRUE(storage.hold_lock());
        auto run = Session::run(storage);
        run->die();
        run.reset();
        const std::string now = slurp(path_);
        EXPECT_LE(now.size(), kMaxSaveBytes) << "session " << session;
        // The run is in the file: one death more each time, and the run's score added.
        EXPECT_EQ(stored(path_, "kova", "muertes"), state::encode_number(41 + session)) << "session " << session;
        EXPECT_TRUE(stored(path_, "kova", "totalpuntos").has_value());
        EXPECT_EQ(stored(path_, "exp", "tot"), state::encode_number(5000));
        // The keys kept are in their order, each with its text; the second session keeps
        // what the first did.
        const auto kept = unknown_keys(now);
        for (std::size_t i = 0, j = 0; i < kept.size(); ++i, ++j) {
            while (j < unknown_before.size() && unknown_before[j] != kept[i]) ++j;
            ASSERT_LT(j, unknown_before.size()) << kept[i].first << " is new, changed or out of order";
        }
        if (session == 1) kept_first = kept;
        EXPECT_TRUE(kept == kept_first) << "session " << session;
    }
    const std::size_t dropped = unknown_before.size() - kept_first.size();
    if (GetParam().dropped >= 0) {
        EXPECT_EQ(dropped, static_cast<std::size_t>(GetParam().dropped));
    } else {
        EXPECT_GT(dropped, 0u);
        EXPECT_GT(kept_first.size(), 0u);
    }
    // One message in the two sessions, naming how many went and the first of them.
    if (dropped == 0) {
        EXPECT_TRUE(lines_.empty()) << ::testing::PrintToString(lines_);
        return;
    }
    std::string first_gone;
    for (std::size_t i = 0; i < unknown_before.size() && first_gone.empty(); ++i)
        if (i >= kept_first.size() || unknown_before[i] != kept_first[i]) first_gone = "[otro] " + unknown_before[i].first;
    EXPECT_EQ(lines_with({path_, std::to_string(kMaxSaveBytes), " " + std::to_string(dropped) + " key", first_gone}), 1)
        << ::testing::PrintToString(lines_);
    EXPECT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, PastTheLimit,
    ::testing::Values(
        // Twice the limit in keys the game does not use: the first half or so stays.
        Overgrown{"many_unknown_keys", many_unknown_keys(), -1},
        // One huge value first: it goes, and the small keys after it stay.
        Overgrown{"one_huge_value",
                  kBooked + "[otro]\nenorme=\"" + std::string(2 * kMaxSaveBytes, 'x') + "\"\npeque=\"1\"\nmas=\"2\"\n", 1},
        // One of the game's own keys grown past the limit by a broken value: it reads as its
        // default, so it is written in the game's own form of that, and nothing is dropped.
        Overgrown{"a_game_key_grown_huge",
                  kBooked + "[poderes]\n1=\"" + std::string(2 * kMaxSaveBytes, '?') + "\"\n[otro]\npeque=\"1\"\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- 8. A write that fails is tried again, with or without a new change --------------------

struct Retry {
    const char* name;
    FileStorage::Step at;
    int err;
    bool quit;  // the game ends right after the failure, rather than playing a frame
    const char* said;
};

class FailedWrite : public SaveFaults, public ::testing::WithParamInterface<Retry> {};

TEST_P(FailedWrite, IsStoredByTheNextFrameOrAtQuitWithoutANewChange) {
    put(path_, kProgress);
    FileStorage storage(path_);
    ASSERT_TRUE(storage.hold_lock());
    // The step fails while the disk is broken, which is through start-up; the hook counts
    // its tries after that, and the replaces that got through to their last step.
    bool broken = true;
    int failures = 0, tries_after = 0, through_after = 0;
    storage.set_fault_hook([&](FileStorage::Step st) {
        if (st == GetParam().at && broken) {
            ++failures;
            return GetParam().err;
        }
        if (st == GetParam().at) ++tries_after;
        if (st == FileStorage::Step::SyncFolder && !broken) ++through_after;
        return 0;
    });
    {
        // Start-up writes the first animal's unlock, and every store of it fails; the
        // splash's later frames change nothing.
        Session session(storage);
        ASSERT_GE(failures, 1);
        if (GetParam().at != FileStorage::Step::SyncFolder) {
            EXPECT_EQ(slurp(path_), kProgress) << "a failed write leaves the old file";
        }
        broken = false;
        if (!GetParam().quit) {
            session.step();
            EXPECT_EQ(stored(path_, "desbloqueado", "1"), "1") << "stored by the next frame";
        }
    }
    EXPECT_EQ(stored(path_, "desbloqueado", "1"), "1");
    EXPECT_EQ(stored(path_, "kova", "totalpuntos"), "NTA=");
    EXPECT_EQ(tries_after, 1) << "tried again once, and through";
    EXPECT_EQ(through_after, 1);
    EXPECT_EQ(lines_with({GetParam().said}), 1) << ::testing::PrintToString(lines_);
    EXPECT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailedWrite,
    ::testing::Values(Retry{"a_full_disk_then_a_frame", FileStorage::Step::Write, ENOSPC, false, "No space left"},
                      Retry{"a_failed_rename_then_quit", FileStorage::Step::Rename, EIO, true, "cannot replace"},
                      Retry{"a_failed_sync_then_a_frame", FileStorage::Step::Sync, EIO, false, "on the disk"},
                      // The new text is in place, not yet on the disk: the next try puts it there.
                      Retry{"a_failed_folder_sync_then_quit", FileStorage::Step::SyncFolder, EIO, true,
                            "cannot put the save folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFaults, AFileSystemThatCannotSyncStillSaves) {
    put(path_, kProgress);
    FileStorage storage(path_);
    for (const int err : {EINVAL, ENOTSUP}) {
        storage.set_fault_hook([err](FileStorage::Step st) {
            return st == FileStorage::Step::Sync || st == FileStorage::Step::SyncFolder ? err : 0;
        });
        const std::string text = "k=\"" + std::to_string(err) + "\"\n";
        EXPECT_TRUE(storage.replace(text));
        EXPECT_EQ(slurp(path_), text);
    }
    EXPECT_TRUE(lines_.empty()) << ::testing::PrintToString(lines_);
}

// --- 9. A file too large to be a save is neither read whole nor replaced --------------------

struct Huge {
    const char* name;
    std::function<void(const std::string& path)> make;
    std::string said;
};

class TooLargeToRead : public SaveFaults, public ::testing::WithParamInterface<Huge> {};

TEST_P(TooLargeToRead, IsLeftAsItIsWithOneLine) {
    GetParam().make(path_);
    const auto size = fs::file_size(path_);
    int reads = 0;
    FileStorage storage(path_);
    storage.set_fault_hook([&](FileStorage::Step st) {
        reads += st == FileStorage::Step::Read;
        return 0;
    });
    ASSERT_TRUE(storage.hold_lock());
    play(storage);
    play(storage);
    EXPECT_LE(reads, static_cast<int>(kMaxReadBytes / 16384) + 2) << "read no further than the bound";
    EXPECT_EQ(fs::file_size(path_), size);
    std::ifstream in(path_, std::ios::binary);
    std::string head(kProgress.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, kProgress);
    EXPECT_EQ(lines_with({"cannot read the save", path_, GetParam().said, std::to_string(kMaxReadBytes)}), 1)
        << ::testing::PrintToString(lines_);
    EXPECT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
    EXPECT_FALSE(storage.replace(kProgress));
    EXPECT_EQ(storage.problem(), Problem::Unusable);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TooLargeToRead,
    ::testing::Values(
        // 100 MB, as a file grown by a broken tool can be; sparse, so the test costs no disk.
        Huge{"a_hundred_megabytes",
             [](const std::string& p) {
                 put(p, kProgress);
                 fs::resize_file(p, 100'000'000);
             },
             "larger than"},
        Huge{"one_byte_past_the_bound",
             [](const std::string& p) {
                 put(p, kProgress + "[otro]\nk=\"" + std::string(kMaxReadBytes + 1 - kProgress.size() - 12, 'x') + "\"\n");
             },
             "the most it may hold"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- 10. A save stored as UTF-16 is read as text, or left as it is ---------------------------

// The UTF-16 of a UTF-8 text, little- or big-endian, with or without a byte-order mark.
std::string utf16(std::string_view utf8, bool big, bool mark) {
    std::u32string points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t p = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n; ++k) p = (p << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(p);
        i += n;
    }
    std::string out;
    auto unit = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += big ? hi : lo;
        out += big ? lo : hi;
    };
    if (mark) unit(0xFEFF);
    for (const char32_t p : points) {
        if (p < 0x10000) {
            unit(static_cast<char16_t>(p));
        } else {
            unit(static_cast<char16_t>(0xD800 + ((p - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((p - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

// As an editor keeps it: CRLF, plain values, a note of the player's own in other letters.
const std::string kEdited = "[kova]\r\ntotalpuntos=\"NTA=\"\r\n[exp]\r\ntom=1\r\ntot=\"NTAwMA==\"\r\n"
                            "[Juego]\r\nIdioma=2\r\nTutorial=1\r\n[notas]\r\nnombre=\"Ñandú 🦊\"\r\n";

struct Encoding {
    const char* name;
    bool big;
    bool mark;
};

class Utf16Save : public SaveFaults, public ::testing::WithParamInterface<Encoding> {};

TEST_P(Utf16Save, IsReadAsTextAndWrittenBackAsUtf8) {
    put(path_, utf16(kEdited, GetParam().big, GetParam().mark));
    {
        FileStorage storage(path_);
        ASSERT_TRUE(storage.hold_lock());
        Session session(storage);
        EXPECT_EQ(session.game->state().totalpuntos, 50);
        EXPECT_EQ(session.game->state().expe, 5000);
        session.step(200);  // the splash leads on by the language read from the file
        EXPECT_EQ(session.game->engine().scene(), "Men_");
    }
    const std::string now = slurp(path_);
    EXPECT_EQ(now.find('\0'), std::string::npos) << "written back as UTF-8";
    EXPECT_EQ(stored(path_, "kova", "totalpuntos"), "NTA=");
    EXPECT_EQ(stored(path_, "exp", "tot"), "NTAwMA==");
    EXPECT_EQ(stored(path_, "notas", "nombre"), "Ñandú 🦊");
    EXPECT_EQ(stored(path_, "desbloqueado", "1"), "1");
    EXPECT_TRUE(lines_.empty()) << ::testing::PrintToString(lines_);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Utf16Save,
                         ::testing::Values(Encoding{"little_endian_with_a_mark", false, true},
                                           Encoding{"big_endian_with_a_mark", true, true},
                                           Encoding{"little_endian", false, false},
                                           Encoding{"big_endian", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFaults, AUtf16SaveThatDoesNotDecodeIsLeftAsItIs) {
    const std::string lone_surrogate = utf16(kEdited, false, false) + std::string("\x00\xD8", 2);
    const std::string odd_byte = utf16(kEdited, true, true) + "x";
    for (const std::string& text : {lone_surrogate, odd_byte}) {
        lines_.clear();
        put(path_, text);
        FileStorage storage(path_);
        ASSERT_TRUE(storage.hold_lock());
        play(storage);
        EXPECT_TRUE(slurp(path_) == text) << "the file was replaced";
        EXPECT_EQ(lines_with({"cannot read the save", path_, "UTF-16"}), 1) << ::testing::PrintToString(lines_);
        EXPECT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
    }
}

// --- 11. A save the player made read-only is left as it is ---------------------------------

TEST_F(SaveFaults, AReadOnlySaveIsLeftAsItIsAndSavedAgainOnceItMayBe) {
    for (const bool from_the_start : {true, false}) {
        lines_.clear();
        put(path_, kProgress);
        ::chmod(path_.c_str(), 0644);
        FileStorage storage(path_);
        ASSERT_TRUE(storage.hold_lock());
        if (from_the_start) ::chmod(path_.c_str(), 0444);
        Session session(storage);
        if (!from_the_start) ::chmod(path_.c_str(), 0444);
        const std::string kept = slurp(path_);
        session.game->ctx().save.open().raise(state::keys::kDeaths, 1);
        session.step(3);
        EXPECT_EQ(slurp(path_), kept) << "from the start: " << from_the_start;
        EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms(0444));
        EXPECT_EQ(lines_with({"read-only", path_}), 1) << ::testing::PrintToString(lines_);
        EXPECT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
        EXPECT_EQ(storage.problem(), Problem::Failing);
        // The player gives the permission back: the next frame saves all the session holds.
        ::chmod(path_.c_str(), 0644);
        session.step();
        EXPECT_EQ(stored(path_, "kova", "muertes"), state::encode_number(1));
        EXPECT_EQ(stored(path_, "desbloqueado", "1"), "1");
        EXPECT_EQ(storage.problem(), Problem::None);
        EXPECT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
    }
}

// --- 12. One cause gives one line, however many steps it fails -----------------------------

// While it lives, the test runs as an ordinary user when it runs as root, whom permissions
// do not stop; `dir` and what is in it become that user's.
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(const fs::path& dir) {
        if (::geteuid() != 0) return;
        for (const auto& e : fs::recursive_directory_iterator(dir)) (void)::lchown(e.path().c_str(), kNobody, kNobody);
        (void)::chown(dir.c_str(), kNobody, kNobody);
        switched_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    ~AsOrdinaryUser() {
        if (!switched_) return;
        (void)::seteuid(0);
        (void)::setegid(0);
    }
    bool ok() const { return ::geteuid() != 0; }

private:
    static constexpr uid_t kNobody = 65534;
    bool switched_ = false;
};

TEST_F(SaveFaults, AReadOnlyFolderIsSaidOnce) {
    put(path_, kProgress);
    AsOrdinaryUser user(dir_);
    ASSERT_TRUE(user.ok());
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    for (int session = 0; session < 2; ++session) {
        FileStorage storage(path_);
        EXPECT_FALSE(storage.hold_lock());
        play(storage);
    }
    ::chmod(dir_.c_str(), 0755);
    EXPECT_EQ(slurp(path_), kProgress);
    EXPECT_EQ(lines_with({dir_.string(), "Permission denied"}), 2) << "one in each session: " << ::testing::PrintToString(lines_);
    EXPECT_EQ(lines_.size(), 2u) << ::testing::PrintToString(lines_);
}

TEST_F(SaveFaults, ASaveFolderThatIsAFileIsSaidOnce) {
    put(dir_ / "plain", "a file");
    FileStorage storage((dir_ / "plain" / "kova.vrn").string());
    EXPECT_FALSE(storage.hold_lock());
    play(storage);
    play(storage);
    EXPECT_EQ(slurp(dir_ / "plain"), "a file");
    EXPECT_EQ(lines_with({(dir_ / "plain").string(), "Not a directory"}), 1) << ::testing::PrintToString(lines_);
    EXPECT_EQ(lines_.size(), 1u) << ::testing::PrintToString(lines_);
}
}  // namespace
}  // namespace orb::store
