/*
 * Runs the file-backed storage on real folders: reads, replaces, temporaries, the lock, and a save
 * file working on top. Each test has a fresh folder, made before it and removed after it. Texts
 * are checked through the storage and also through a plain stream, so a storage that merely
 * remembered its text would not pass. Failures are expected as an empty result or false, not as
 * exceptions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/storage.hpp"
#include "state/save_file.hpp"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace orb::store {
namespace {

class FileStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orb_store_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed clean-up cannot fail a test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A missing file gives an empty string just like an empty one, so existence has to be checked
    // apart.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
};

TEST_F(FileStorageTest, MissingFileReadsAsNothing) {
    FileStorage storage((dir_ / "kova.vrn").string());
    EXPECT_FALSE(storage.read().has_value());
    FileStorage in_missing_folder((dir_ / "no" / "such" / "kova.vrn").string());
    EXPECT_FALSE(in_missing_folder.read().has_value());
    EXPECT_FALSE(fs::exists(dir_ / "no"));  // reading creates nothing
}

TEST_F(FileStorageTest, ReplaceWritesTheExactTextAndLeavesNoTemporary) {
    const fs::path path = dir_ / "kova.vrn";
    FileStorage storage(path.string());
    const std::string long_text(100000, 'x');
    // The long text comes before the shorter ones on purpose. The s suffix keeps the third text
    // whole: as a plain literal it would end at its leading zero byte.
    const std::string texts[] = {"[kova]\ntp=\"MQ==\"\n", long_text, "\0\xff\r\n binary"s, "", "short"};
    for (const auto& text : texts) {
        ASSERT_TRUE(storage.replace(text));
        // For the empty text this asks for a value that is empty, which differs from the no-value
        // result of a missing file.
        EXPECT_EQ(storage.read(), text);
        EXPECT_EQ(slurp(path), text);  // a shorter text leaves no tail of the longer one
        EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    }
    // The second flush has nothing new to bring to disk and must be harmless.
    storage.flush();
    storage.flush();
    EXPECT_EQ(slurp(path), "short");
}

TEST_F(FileStorageTest, ReplaceCreatesMissingFolders) {
    const fs::path path = dir_ / "a" / "b" / "c" / "kova.vrn";
    FileStorage storage(path.string());
    ASSERT_TRUE(storage.replace("k=\"1\"\n"));
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
    // Read through a second storage, so the text has to come from the disk.
    EXPECT_EQ(FileStorage(path.string()).read(), "k=\"1\"\n");
    storage.flush();
}

TEST_F(FileStorageTest, UnusablePathsFailWithoutThrowing) {
    // A folder where the file should be cannot be read or replaced.
    fs::create_directory(dir_ / "kova.vrn");
    FileStorage folder((dir_ / "kova.vrn").string());
    EXPECT_FALSE(folder.read().has_value());
    EXPECT_FALSE(folder.replace("x"));
    EXPECT_FALSE(fs::exists(dir_ / "kova.vrn.tmp"));

    // A file where a folder should be.
    { std::ofstream(dir_ / "plain") << "x"; }
    FileStorage under_file((dir_ / "plain" / "sub" / "kova.vrn").string());
    EXPECT_FALSE(under_file.replace("x"));
    EXPECT_FALSE(under_file.read().has_value());
    // A flush after failed calls has to return quietly as well.
    under_file.flush();
}

TEST_F(FileStorageTest, StaleTemporariesAreIgnoredAndRemovedOnceLocked) {
    const fs::path path = dir_ / "kova.vrn";
    { std::ofstream(path) << "k=\"old\"\n"; }
    // Left by killed writes: the old fixed name and the per-process one.
    const fs::path stale[] = {path.string() + ".tmp", path.string() + ".tmp.123.0"};
    for (const auto& p : stale) std::ofstream(p) << "k=\"torn";
    { std::ofstream(dir_ / "kova.vrn.tmpfile") << "not ours"; }
    FileStorage storage(path.string());
    EXPECT_EQ(storage.read(), "k=\"old\"\n");
    ASSERT_TRUE(storage.replace("k=\"new\"\n"));
    EXPECT_EQ(slurp(path), "k=\"new\"\n");
    ASSERT_TRUE(storage.hold_lock());
    for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    // This name also begins with "kova.vrn.tmp" but has no dot after it, so clean-up by that
    // prefix alone would wrongly take it.
    EXPECT_TRUE(fs::exists(dir_ / "kova.vrn.tmpfile"));
    EXPECT_EQ(slurp(path), "k=\"new\"\n");
}

TEST_F(FileStorageTest, SaveFileKeepsValuesAcrossInstances) {
    const std::string path = (dir_ / "save" / "kova.vrn").string();
    {
        FileStorage storage(path);
        state::SaveFile save(storage);
        auto f = save.open();
        f.write_encoded("kova", "totalpuntos", 1234);
        f.write_plain("desbloqueado", "7", 1);
        f.close();
        save.flush();
    }
    FileStorage storage(path);
    state::SaveFile save(storage);
    auto f = save.open();
    // The default is passed in encoded form, as the file holds it: 1234 is stored as "MTIzNA==",
    // while write_plain leaves its 1 readable.
    EXPECT_EQ(f.read_encoded("kova", "totalpuntos", "MA=="), 1234);
    EXPECT_EQ(f.read_plain("desbloqueado", "7", 0), 1);
    EXPECT_EQ(slurp(path), "[kova]\ntotalpuntos=\"MTIzNA==\"\n[desbloqueado]\n7=\"1\"\n");
}

}  // namespace
}  // namespace orb::store
