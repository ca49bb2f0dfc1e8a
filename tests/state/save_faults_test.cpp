// The save on a hostile disk: whatever the file system does, the player's progress is never
// lost, the game never stops, and each kind of failure is said once in one clear line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/storage.hpp"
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

// The reasons are the system's own texts for the errors, so ENOSPC must show as "No space left on
// device". Two cases fail at the same step with different errors, which shows that the text
// follows the errno. The last case uses no hook: the file system itself refuses.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteFailure,
    ::testing::Values(
        WriteFault{"a_full_disk", failing(FileStorage::Step::Write, ENOSPC), "No space left on device"},
        WriteFault{"a_read_only_folder", failing(FileStorage::Step::CreateTemp, EROFS), "Read-only file system"},
        WriteFault{"no_permission", failing(FileStorage::Step::CreateTemp, EACCES), "Permission denied"},
        WriteFault{"a_failed_rename", failing(FileStorage::Step::Rename, EIO), "Input/output error"},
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

}  // namespace
}  // namespace orb::store
