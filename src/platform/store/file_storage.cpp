// FileStorage: the save file on disk, through plain POSIX calls so every step (write, rename,
// fsync) is explicit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// mkdir -p: the save folder may be several levels deep and none of them there yet.
bool make_folders(const std::string& dir) {
    if (dir.empty()) return true;
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void sync_path(const std::string& path, int flags) {
    const int fd = open_retrying(path.c_str(), flags);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileStorage::FileStorage(std::string path) : path_(std::move(path)) {}

std::optional<std::string> FileStorage::read() {
    const int fd = open_retrying(path_.c_str(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::string text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;  // e.g. the path is a folder
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool FileStorage::replace(std::string_view text) {
    // The new text goes to a file of its own first; rename() then swaps it in as one step,
    // so a process killed at any moment leaves the old file or the new one, never half.
    // There is no fsync here: a save happens on every change the game makes and must stay
    // cheap; flush() makes it durable at scene changes and on quit.
    const std::string tmp = path_ + ".tmp";
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC;
    int fd = open_retrying(tmp.c_str(), kFlags, 0644);
    if (fd < 0 && errno == ENOENT) {
        if (!make_folders(parent_of(path_))) return false;
        fd = open_retrying(tmp.c_str(), kFlags, 0644);
    }
    if (fd < 0) return false;
    const bool written = write_all(fd, text);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    dirty_ = true;
    return true;
}

void FileStorage::flush() {
    if (!dirty_) return;
    sync_path(path_, O_RDONLY);
    // The rename lives in the folder's entry list: without this a power cut could bring
    // back the old file even though the new one's data is on disk.
    const std::string dir = parent_of(path_);
    sync_path(dir.empty() ? std::string(".") : dir, O_RDONLY | O_DIRECTORY);
    dirty_ = false;
}

}  // namespace orb::store
