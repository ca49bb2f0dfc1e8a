// FileStorage: the save file on disk, through plain POSIX calls so every step (write, rename,
// fsync) is explicit.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/store/storage.hpp"

namespace orb::store {

namespace {

// The folder part of `path`: "" when it has none, "/" for a file in the root.
std::string parent_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string reason(int err) { return std::strerror(err); }


// mkdir -p: the save folder may be several levels deep and none of them there yet. Sets
// errno on failure.
bool make_folders(const std::string& dir) {
    if (dir.empty()) return true;
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// fsync, giving 0 or the errno.
int sync_fd(int fd) {
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

// A sync's outcome. A file system that cannot sync at all (EINVAL, ENOTSUP) counts as synced:
// refusing to save there would lose everything a sync could keep.
int synced(int err) { return err == EINVAL || err == ENOTSUP ? 0 : err; }

// A save an editor stored as UTF-16 ("Unicode"), with a byte-order mark or, without one,
// told by its zero bytes: a save the game wrote has none, and a UTF-16 text of the game's
// keys has one in every other byte.
enum class Utf16 { No, LittleEndian, BigEndian };
Utf16 utf16_kind(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) return Utf16::LittleEndian;
        if (b0 == 0xFE && b1 == 0xFF) return Utf16::BigEndian;
    }
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return Utf16::No;
    std::size_t low_only = 0, high_only = 0;  // units of one byte and a zero, either way round
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        low_only += bytes[i] != 0 && bytes[i + 1] == 0;
        high_only += bytes[i] == 0 && bytes[i + 1] != 0;
    }
    const std::size_t units = bytes.size() / 2;
    if (low_only * 2 > units) return Utf16::LittleEndian;
    if (high_only * 2 > units) return Utf16::BigEndian;
    return Utf16::No;
}

void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The UTF-8 of a UTF-16 text, without its byte-order mark; nullopt when it does not decode
// (an odd byte at the end, a lone surrogate).
std::optional<std::string> utf16_to_utf8(std::string_view bytes, Utf16 kind) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return kind == Utf16::LittleEndian ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
    };
    const std::size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(units);
    std::size_t i = units > 0 && unit(0) == 0xFEFF ? 1 : 0;
    for (; i < units; ++i) {
        const char32_t u = unit(i);
        if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units) return std::nullopt;
            const char32_t v = unit(++i);
            if (v < 0xDC00 || v > 0xDFFF) return std::nullopt;
            put_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        } else {
            put_utf8(out, u);
        }
    }
    return out;
}

// Whether this process may write the file `st` describes at `path`. The permission bits are
// asked too: root passes access() on any file, and a player who made the save read-only
// means it for every copy of the game.
// A read-only file system is not the file's doing: the folder's fault says it.
bool may_write(const std::string& path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) return false;
    return ::access(path.c_str(), W_OK) == 0 || (errno != EACCES && errno != EPERM);
}

// Temporary files are "<save>.tmp.<pid>.<n>"; the plain "<save>.tmp" older versions used
// counts as one too.
bool is_temporary_of(const std::string& name, const std::string& save) {
    const std::string prefix = save + ".tmp";
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           (name.size() == prefix.size() || name[prefix.size()] == '.');
}

// A file that grows past the process's size limit raises SIGXFSZ, whose default ends the
// process. Ignored, the write fails with EFBIG instead, which replace() survives.
void ignore_file_size_signal() {
    static std::atomic<bool> done{false};
    if (done.exchange(true)) return;
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGXFSZ, &sa, nullptr);
}

}  // namespace

FileStorage::FileStorage(std::string path, FileRole role) : path_(std::move(path)), role_(std::move(role)) {
    ignore_file_size_signal();
}

std::string FileStorage::describe() const { return role_.name + " '" + path_ + "'"; }

std::string FileStorage::folder_line(const std::string& dir, int err) const {
    return "cannot make " + role_.folder + " '" + (dir.empty() ? std::string(".") : dir) + "': " + reason(err);
}

std::string FileStorage::temp_line(const std::string& dir, int err) const {
    return "cannot create a file in " + role_.folder + " '" + (dir.empty() ? std::string(".") : dir) + "': " + reason(err);
}

FileStorage::~FileStorage() {
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

void FileStorage::fault(Fault kind, const std::string& line) {
    if (reported_.insert(kind).second) report("orbelune: " + line);
}

int FileStorage::step(Step s) { return hook_ ? hook_(s) : 0; }

// The file a replace writes: the save itself, or what it links to, so a save kept in a
// synced folder through a link goes on receiving the progress.
std::string FileStorage::target() const {
    std::string current = path_;
    for (int depth = 0; depth < 16; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return current;
        const std::string link(buf.data(), static_cast<std::size_t>(n));
        current = link.front() == '/' ? link : join(parent_of(current), link);
    }
    return current;
}

std::optional<std::string> FileStorage::read() {
    Loaded l = load();
    if (l.status != Loaded::Status::Ok) return std::nullopt;
    return std::move(l.text);
}

Loaded FileStorage::unreadable(const std::string& why) {
    read_only_ = true;
    fault(Fault::Unreadable, "cannot read " + role_.name + " '" + path_ + "': " + why + "; the game plays on " +
                                 role_.without + " and leaves the file as it is");
    return Loaded{Loaded::Status::Unreadable, {}, why};
}

Loaded FileStorage::load() {
    // Non-blocking, so a FIFO in the save's place cannot hang the game; it is then refused
    // as not a regular file.
    const int fd = open_retrying(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        // No file, or a plain file where the folder should be: there is no save yet.
        if (err == ENOENT || err == ENOTDIR) return {};
        return unreadable(reason(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return unreadable(reason(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadable(S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
    }
    // Bounded before anything is read: a huge file costs neither the time nor the memory.
    const std::size_t most = role_.max_read > 0 ? role_.max_read : SIZE_MAX;
    auto too_large = [&] {
        ::close(fd);
        return unreadable("it is larger than " + std::to_string(most) + " bytes, the most it may hold");
    };
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > most) return too_large();
    std::string text;
    if (st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        if (const int err = step(Step::Read); err != 0) {
            ::close(fd);
            return unreadable(reason(err));
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            const int err = errno;
            ::close(fd);
            return unreadable(reason(err));
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > most) return too_large();  // grown since it was measured
    }
    ::close(fd);
    if (const Utf16 kind = utf16_kind(text); kind != Utf16::No) {
        auto decoded = utf16_to_utf8(text, kind);
        if (!decoded)
            return unreadable(std::string("it is UTF-16 text (") +
                              (kind == Utf16::LittleEndian ? "little" : "big") + "-endian) that does not decode");
        text = std::move(*decoded);
    }
    loaded_size_ = text.size();
    return Loaded{Loaded::Status::Ok, std::move(text), {}};
}

bool FileStorage::hold_lock() {
    if (lock_fd_ >= 0) return true;
    const std::string dir = parent_of(path_);
    const std::string lock_path = path_ + ".lock";
    // The lock sits beside the save. When the save's folder is also where its writes go (it
    // is not a link elsewhere), a folder that refuses the lock refuses every write for the
    // same reason: that is said once, as the writes would say it, and they then say nothing.
    const bool same_folder = parent_of(target()) == dir;
    int err = step(Step::Lock);
    if (err == 0 && !make_folders(dir)) {
        err = errno;
        if (same_folder) {
            fault(Fault::Folder, folder_line(dir, err));
            return false;
        }
    }
    int fd = -1;
    if (err == 0) {
        fd = open_retrying(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0644);
        if (fd < 0) {
            err = errno;
            struct stat st {};
            if (same_folder && ::lstat(lock_path.c_str(), &st) != 0 && errno == ENOENT) {
                fault(Fault::Temp, temp_line(dir, err));
                return false;
            }
        }
    }
    if (err == 0) {
        int r;
        do r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            const int lerr = errno;
            ::close(fd);
            if (lerr == EWOULDBLOCK) {
                read_only_ = true;
                locked_ = true;
                fault(Fault::Locked, "another copy of the game is using " + role_.name + " '" + path_ +
                                         "'; this one plays " + role_.without);
                return false;
            }
            err = lerr;
        }
    }
    if (err != 0) {
        // Without a lock file the game still tries to save; the writes report their own
        // failure.
        fault(Fault::LockFailed, "cannot lock " + role_.name + " '" + lock_path + "': " + reason(err));
        return false;
    }
    lock_fd_ = fd;
    // Holding the lock, every temporary file beside the save is a leftover of a killed copy.
    const std::string dest = target();
    const std::string tdir = parent_of(dest);
    if (DIR* d = ::opendir(tdir.empty() ? "." : tdir.c_str())) {
        const std::string save = name_of(dest);
        while (const dirent* e = ::readdir(d))
            if (is_temporary_of(e->d_name, save)) ::unlink(join(tdir, e->d_name).c_str());
        ::closedir(d);
    }
    return true;
}

bool FileStorage::replace(std::string_view text) {
    if (read_only_) return false;  // unreadable or locked by another copy: said at the time
    failing_ = true;               // until this one is through
    if (text.size() > kMaxSaveBytes && text.size() > loaded_size_) {
        fault(Fault::TooLarge, "not saving to '" + path_ + "': " + role_.name + " would grow to " +
                                   std::to_string(text.size()) + " bytes, past the limit of " +
                                   std::to_string(kMaxSaveBytes));
        return false;
    }
    const std::string dest = target();
    const std::string dir = parent_of(dest);
    struct stat old {};
    const bool exists = ::stat(dest.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A rename would swap a file the player made read-only as easily as any other; the game
    // leaves it alone, and saves again as soon as it may.
    if (exists && !may_write(dest, old)) {
        fault(Fault::ReadOnlyFile, role_.name + " '" + dest + "' is read-only: the game leaves it as it is and plays on " +
                                       role_.without + " until it may be written");
        return false;
    }
    // The new text goes to a file of its own first, is put on the disk, and rename() then
    // swaps it in as one step: a process killed or a power cut at any moment leaves the old
    // file or the new one, never half of one or an empty one.
    int err = step(Step::CreateFolder);
    if (err == 0 && !make_folders(dir)) err = errno;
    if (err != 0) {
        fault(Fault::Folder, folder_line(dir, err));
        return false;
    }
    // A fresh name, created exclusively: an existing file or link there is never reused or
    // followed.
    static std::atomic<unsigned> counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = dest + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        err = step(Step::CreateTemp);
        if (err != 0) break;
        fd = open_retrying(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        err = fd < 0 ? errno : 0;
        if (err != EEXIST) break;
    }
    if (fd < 0) {
        fault(Fault::Temp, temp_line(dir, err));
        return false;
    }
    // The new file keeps the permissions the player gave the old one.
    if (exists) ::fchmod(fd, old.st_mode & 07777);
    // In pieces, so a test can stop the process between two of them.
    constexpr std::size_t kPiece = 1 << 16;
    std::string_view rest = text;
    while (err == 0 && !rest.empty()) {
        err = step(Step::Write);
        if (err != 0) break;
        const ssize_t n = ::write(fd, rest.data(), std::min(rest.size(), kPiece));
        if (n < 0) {
            if (errno != EINTR) err = errno;
            continue;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    bool sync_failed = false;
    if (err == 0) {
        // Without this, some file systems (XFS, among others) can bring the renamed file
        // back empty after a power cut.
        err = step(Step::Sync);
        if (err == 0) err = sync_fd(fd);
        err = synced(err);
        sync_failed = err != 0;
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        if (sync_failed)
            fault(Fault::Sync, "cannot put " + role_.name + " '" + dest + "' on the disk: " + reason(err));
        else
            fault(Fault::Write, "cannot write " + role_.name + " '" + dest + "': " + reason(err));
        return false;
    }
    err = step(Step::Rename);
    if (err == 0 && ::rename(tmp.c_str(), dest.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        fault(Fault::Rename, "cannot replace " + role_.name + " '" + dest + "': " + reason(err));
        return false;
    }
    loaded_size_ = text.size();
    // The rename lives in the folder's list of names: without this a power cut could bring
    // back the old file even though the new one is on the disk. A folder this process may
    // not open for reading cannot be synced, and is left to the system.
    const std::string folder = dir.empty() ? std::string(".") : dir;
    err = step(Step::SyncFolder);
    if (err == 0) {
        const int dfd = open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) {
            err = sync_fd(dfd);
            ::close(dfd);
        }
    }
    err = synced(err);
    if (err != 0) {
        // The new text is in place; the next try puts it on the disk.
        fault(Fault::Sync, "cannot put " + role_.folder + " '" + folder + "' on the disk: " + reason(err));
        return false;
    }
    failing_ = false;
    return true;
}

Problem FileStorage::problem() const {
    if (locked_) return Problem::Locked;
    if (read_only_) return Problem::Unusable;
    return failing_ ? Problem::Failing : Problem::None;
}

}  // namespace orb::store
