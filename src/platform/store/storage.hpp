// Where the save file's text lives: a file on disk, browser storage, or memory in tests.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orb::store {

// What reading the stored text found. A missing save is a fresh game; an unreadable one is a
// player's progress the game cannot see right now, so it must never be replaced.
struct Loaded {
    enum class Status { Missing, Ok, Unreadable };
    Status status = Status::Missing;
    std::string text;    // the stored text when Ok
    std::string reason;  // the system's reason when Unreadable
};

// The largest save the game will write. Real saves are a few kilobytes; the save file keeps
// the keys it does not know only while they fit under this, so the game's own always do.
inline constexpr std::size_t kMaxSaveBytes = std::size_t{1} << 20;
// The largest file read as a save. Four times the limit: a save grown past the limit by keys
// the game does not know is still read, and comes back under it at its next write; a bigger
// file is not one the game made, and is left as it is rather than costing seconds and
// hundreds of megabytes at every start.
inline constexpr std::size_t kMaxReadBytes = 4 * kMaxSaveBytes;

// Where the store's one-line messages go (stderr unless a frontend routes them to its log).
// Each message is a whole line without its line end.
using Reporter = std::function<void(const std::string&)>;
void set_reporter(Reporter reporter);
void report(const std::string& line);

// Why progress is not being kept, for a frontend that tells the player beyond the log.
enum class Problem {
    None,
    Locked,    // another copy of the game holds the save: this one never writes
    Unusable,  // the save cannot be read or is too large: left as it is, never written
    Failing,   // the last write failed (a full disk, a read-only file or folder): tried again
};

class Storage {
public:
    virtual ~Storage() = default;
    // The whole stored text, or nullopt when nothing has been stored yet (or it cannot be read).
    virtual std::optional<std::string> read() = 0;
    // The same, telling a missing text from one that cannot be read.
    virtual Loaded load() {
        auto text = read();
        if (!text) return {};
        return Loaded{Loaded::Status::Ok, std::move(*text), {}};
    }
    // Replaces the stored text as one step: a reader (or a process killed at any instant)
    // sees either the old or the new text, never a mix. Returns false on failure; the
    // caller tries again later with what it holds.
    virtual bool replace(std::string_view text) = 0;
    // Puts what was replaced on durable storage. Called at scene changes and on quit.
    virtual void flush() {}
    // False once this storage will not write again this session, so there is no point in
    // trying.
    virtual bool writable() const { return true; }
    virtual Problem problem() const { return Problem::None; }
    // What the text is and where, as a message names it ("the save 'DIR/kova.vrn'"); empty
    // when it has no name of its own.
    virtual std::string describe() const { return {}; }
};

class MemoryStorage final : public Storage {
public:
    std::optional<std::string> read() override { return text_; }
    bool replace(std::string_view text) override {
        text_ = std::string(text);
        ++writes_;
        return true;
    }
    const std::optional<std::string>& text() const { return text_; }
    void set_text(std::optional<std::string> t) { text_ = std::move(t); }
    int writes() const { return writes_; }

private:
    std::optional<std::string> text_;
    int writes_ = 0;
};

// How a FileStorage's messages speak of its file, and how much of it a load reads. The save's
// words are the default; another file the game keeps beside the save (the games service's)
// gives its own, so that no message about it says "the save".
struct FileRole {
    std::string name = "the save";           // "cannot read the save '...'"
    std::string folder = "the save folder";  // "cannot make the save folder '...'"
    std::string without = "without saving";  // how the game plays on when it cannot write the file
    // A larger file is not read: it counts as unreadable, so it is left as it is and never
    // written. The save's bound unless a role gives its own; 0 reads a file of any size.
    std::size_t max_read = kMaxReadBytes;
};

// A file on disk. replace() writes a temporary file of a fresh name beside the file (created
// exclusively, never through a link), fsyncs it, renames it over the file and fsyncs the
// folder, so a power cut at any moment leaves the old text or the new one, never an empty or
// torn file; when the save is a symbolic link, the link's target is what gets replaced.
// Missing folders are created.
//
// Nothing here stops the game: every failure is a false return and one line through
// report() per kind of failure and FileStorage, naming what failed, the path and the
// system's reason; one cause gives one line, however many steps it fails. A save that
// exists but cannot be read (or is past its role's max_read, or is UTF-16 that does not
// decode) is never replaced. A save file without write permission is not replaced either
// while it stays so. A save stored as UTF-16 (with or without a byte-order mark) is read as
// text, and written back as UTF-8.
class FileStorage final : public Storage {
public:
    // The steps of a load and a replace, for tests that make one fail or stop the process at it.
    enum class Step { Read, CreateFolder, CreateTemp, Write, Sync, Rename, SyncFolder, Lock };
    // Called before each step; a nonzero errno value makes the step fail with it.
    using FaultHook = std::function<int(Step)>;

    explicit FileStorage(std::string path, FileRole role = {});
    ~FileStorage() override;
    FileStorage(const FileStorage&) = delete;
    FileStorage& operator=(const FileStorage&) = delete;

    std::optional<std::string> read() override;
    Loaded load() override;
    bool replace(std::string_view text) override;
    bool writable() const override { return !read_only_; }
    Problem problem() const override;
    std::string describe() const override;
    const std::string& path() const { return path_; }

    // Takes the lock that makes this process the save's one writer (a lock file beside the
    // save) and removes temporary files an earlier killed copy left. With the lock held by
    // another copy of the game this storage never writes, and says so once. Returns whether
    // the lock is held.
    bool hold_lock();
    bool read_only() const { return read_only_; }

    void set_fault_hook(FaultHook hook) { hook_ = std::move(hook); }

private:
    enum class Fault { Unreadable, Locked, LockFailed, Folder, Temp, Write, Sync, Rename, TooLarge, ReadOnlyFile };
    void fault(Fault kind, const std::string& line);
    int step(Step s);
    std::string target() const;
    Loaded unreadable(const std::string& why);
    std::string folder_line(const std::string& dir, int err) const;
    std::string temp_line(const std::string& dir, int err) const;

    std::string path_;
    FileRole role_;
    bool read_only_ = false;
    bool locked_ = false;   // by another copy
    bool failing_ = false;  // the last replace failed
    int lock_fd_ = -1;
    std::size_t loaded_size_ = 0;
    std::set<Fault> reported_;
    FaultHook hook_;
};

}  // namespace orb::store
