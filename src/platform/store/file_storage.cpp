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

void sync_path(const std::string& path, int flags) {
    const int fd = open_retrying(path.c_str(), flags);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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

Loaded FileStorage::load() {
    auto unreadable = [&](const std::string& why) {
        read_only_ = true;
        fault(Fault::Unreadable, "cannot read " + role_.name + " '" + path_ + "': " + why + "; the game plays on " +
                                     role_.without + " and leaves the file as it is");
        return Loaded{Loaded::Status::Unreadable, {}, why};
    };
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
    loaded_size_ = text.size();
    return Loaded{Loaded::Status::Ok, std::move(text), {}};
}

bool FileStorage::hold_lock() {
    if (lock_fd_ >= 0) return true;
    const std::string dir = parent_of(path_);
    const std::string lock_path = path_ + ".lock";
    int err = step(Step::Lock);
    if (err == 0 && !make_folders(dir)) err = errno;
    int fd = -1;
    if (err == 0) {
        fd = open_retrying(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0644);
        if (fd < 0) err = errno;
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
                fault(Fault::Locked, "another copy of the game is using " + role_.name + " '" + path_ +
                                         "'; this one plays " + role_.without);
                return false;
            }
            err = lerr;
        }
    }
    if (err != 0) {
        // Without a lock file (a read-only folder, say) the game still tries to save; the
        // writes report their own failure.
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
    if (text.size() > kMaxSaveBytes && text.size() > loaded_size_) {
        fault(Fault::TooLarge, "not saving to '" + path_ + "': " + role_.name + " would grow to " +
                                   std::to_string(text.size()) + " bytes, past the limit of " +
                                   std::to_string(kMaxSaveBytes));
        return false;
    }
    // The new text goes to a file of its own first; rename() then swaps it in as one step,
    // so a process killed at any moment leaves the old file or the new one, never half.
    // There is no fsync here: a save happens on every change the game makes and must stay
    // cheap; flush() makes it durable at scene changes and on quit.
    const std::string dest = target();
    const std::string dir = parent_of(dest);
    int err = step(Step::CreateFolder);
    if (err == 0 && !make_folders(dir)) err = errno;
    if (err != 0) {
        fault(Fault::Folder, "cannot make " + role_.folder + " '" + (dir.empty() ? "." : dir) + "': " + reason(err));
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
    if (fd >= 0) {
        // The new file keeps the permissions the player gave the old one.
        struct stat st {};
        if (::stat(dest.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    }
    if (fd < 0) {
        fault(Fault::Temp, "cannot create a file in " + role_.folder + " '" + (dir.empty() ? "." : dir) +
                               "': " + reason(err));
        return false;
    }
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
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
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
    dirty_ = true;
    return true;
}

void FileStorage::flush() {
    if (!dirty_) return;
    const std::string dest = target();
    sync_path(dest, O_RDONLY);
    // The rename lives in the folder's entry list: without this a power cut could bring
    // back the old file even though the new one's data is on disk.
    const std::string dir = parent_of(dest);
    sync_path(dir.empty() ? std::string(".") : dir, O_RDONLY | O_DIRECTORY);
    dirty_ = false;
}

}  // namespace orb::store
