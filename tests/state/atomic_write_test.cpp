// A save written while the process is killed at any step must be left whole: the old
// document or the new one, never a torn mix. The kills land at chosen steps of the write
// (the storage's fault hook stops the child there), so every step is covered on every run
// whatever the machine's speed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/storage.hpp"
#include "state/save_file.hpp"

namespace fs = std::filesystem;

namespace orb::store {
namespace {

constexpr double kSmall = 7;     // "Nw==": the short document
constexpr double kLarge = 1e60;  // 61 digits: a document several times longer
constexpr int kSections = 5;
constexpr int kKeysPerSection = 600;  // the large one is written in several pieces

// One whole document: every key holding the same value.
void write_document(Storage& storage, double value) {
    state::SaveFile save(storage);
    auto f = save.open();
    for (int s = 0; s < kSections; ++s)
        for (int k = 0; k < kKeysPerSection; ++k)
            f.write_encoded("s" + std::to_string(s), "k" + std::to_string(k), value);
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

TEST(AtomicWriteTest, AWriterKilledAtEveryStepLeavesOneWholeDocument) {
    const TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string path = (dir.path / "kova.vrn").string();

    MemoryStorage memory;
    write_document(memory, kSmall);
    const std::string small_doc = *memory.text();
    write_document(memory, kLarge);
    const std::string large_doc = *memory.text();
    ASSERT_GT(large_doc.size(), 4 * small_doc.size());

    // The steps one replace of the large document over the small one takes.
    std::vector<FileStorage::Step> steps;
    {
        FileStorage storage(path);
        write_document(storage, kSmall);
        storage.set_fault_hook([&](FileStorage::Step s) {
            steps.push_back(s);
            return 0;
        });
        write_document(storage, kLarge);
    }
    const auto writes = std::count(steps.begin(), steps.end(), FileStorage::Step::Write);
    ASSERT_GE(writes, 3) << "the document goes in pieces, so a kill can land between two";
    // The new text is on the disk before it is swapped in; the swap goes on the disk last.
    const auto rename = std::find(steps.begin(), steps.end(), FileStorage::Step::Rename);
    ASSERT_NE(rename, steps.end());
    ASSERT_LT(std::find(steps.begin(), steps.end(), FileStorage::Step::Sync), rename);
    ASSERT_EQ(steps.back(), FileStorage::Step::SyncFolder);
    const auto renamed_at = static_cast<std::size_t>(rename - steps.begin());

    // Killed before each step in turn, and once more just after the replace.
    for (std::size_t kill_at = 0; kill_at <= steps.size(); ++kill_at) {
        {
            FileStorage storage(path);
            write_document(storage, kSmall);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileStorage storage(path);
            std::size_t seen = 0;
            storage.set_fault_hook([&](FileStorage::Step) {
                if (seen++ == kill_at) ::raise(SIGKILL);
                return 0;
            });
            write_document(storage, kLarge);
            ::raise(SIGKILL);
            ::_exit(11);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << kill_at << " status " << status;

        FileStorage storage(path);
        const auto text = storage.read();
        ASSERT_TRUE(text.has_value()) << "step " << kill_at;
        const bool done = kill_at > renamed_at;
        EXPECT_EQ(text->size(), (done ? large_doc : small_doc).size()) << "step " << kill_at;
        ASSERT_TRUE(*text == (done ? large_doc : small_doc)) << "step " << kill_at;
        state::SaveFile save(storage);
        EXPECT_EQ(save.open().read_encoded("s4", "k7", "MA=="), done ? kLarge : kSmall);
        // What the killed writer left beside the save goes with the next start.
        ASSERT_TRUE(storage.hold_lock());
        for (const auto& e : fs::directory_iterator(dir.path))
            EXPECT_TRUE(e.path() == path || e.path() == path + ".lock") << "step " << kill_at << ": " << e.path();
    }
}

}  // namespace
}  // namespace orb::store
