// A save written while the process is killed at a random instant must be left whole: the old
// document or the new one, never a torn mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/store/storage.hpp"
#include "state/save_file.hpp"

namespace fs = std::filesystem;

namespace orb::store {
namespace {

constexpr double kSmall = 7;     // "Nw==": the short document
constexpr double kLarge = 1e60;  // 61 digits: a document several times longer
constexpr int kSections = 5;
constexpr int kKeysPerSection = 8;

// One whole document: every key holding the same value.
void write_document(Storage& storage, double value) {
    state::SaveFile save(storage);
    auto f = save.open();
    for (int s = 0; s < kSections; ++s)
        for (int k = 0; k < kKeysPerSection; ++k)
            f.write_encoded("s" + std::to_string(s), "k" + std::to_string(k), value);
}

// Loops writing the two documents in turn until killed; tells the parent through `ready`
// once the first one is stored. Never returns.
[[noreturn]] void writer_child(const std::string& path, int ready) {
    FileStorage storage(path);
    write_document(storage, kLarge);
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) ::_exit(10);
    // A bound in time only so a lost parent cannot leave the child running for ever.
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; std::chrono::steady_clock::now() < stop; ++i) write_document(storage, i % 2 ? kLarge : kSmall);
    ::_exit(11);
}

// A fresh folder, removed however the test ends.
struct TempDir {
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "orb_atomic_XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

TEST(AtomicWriteTest, AKilledWriterLeavesOneWholeDocument) {
    const TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string path = (dir.path / "kova.vrn").string();

    MemoryStorage memory;
    write_document(memory, kSmall);
    const std::string small_doc = *memory.text();
    write_document(memory, kLarge);
    const std::string large_doc = *memory.text();
    ASSERT_GT(large_doc.size(), 4 * small_doc.size());

    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> log_delay(0.0, std::log(3000.0));  // 1 µs .. 3 ms
    int seen_small = 0, seen_large = 0;
    for (int run = 0; run < 100; ++run) {
        {
            FileStorage storage(path);
            write_document(storage, kSmall);
        }
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            writer_child(path, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        const auto delay = std::chrono::microseconds(static_cast<long>(std::exp(log_delay(rng))));
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "run " << run;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << run << " status " << status;

        FileStorage storage(path);
        const auto text = storage.read();
        ASSERT_TRUE(text.has_value()) << "run " << run;
        const bool is_small = *text == small_doc;
        const bool is_large = *text == large_doc;
        ASSERT_TRUE(is_small || is_large) << "run " << run << " after " << delay.count()
                                          << " us: torn file of " << text->size() << " bytes";
        seen_small += is_small;
        seen_large += is_large;
        state::SaveFile save(storage);
        EXPECT_EQ(save.open().read_encoded("s4", "k7", "MA=="), is_small ? kSmall : kLarge);
    }
    // Both documents turn up, so the kills really did land while the child was writing.
    EXPECT_GT(seen_small, 0);
    EXPECT_GT(seen_large, 0);
}

}  // namespace
}  // namespace orb::store
