// The table of save keys against the file it stands for: every key's section, key, form and
// default, read and written through the real save file. The file's keys are written out here
// a second time, by hand, so that a slip in the table shows up as a difference.
#include "state/save_keys.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "animals/catalogue.hpp"
#include "platform/store/ini.hpp"
#include "state/save_file.hpp"

namespace orb::state {
namespace {

using store::IniDocument;
using store::MemoryStorage;

// A key as the file holds it.
struct FileKey {
    std::string section;
    std::string key;
    bool encoded;
    double fallback;  // the number its default stands for ("MQ==" is 1)
};

std::vector<FileKey> file_keys() {
    std::vector<FileKey> out{
        {"kova", "personaje", true, 1},   {"kova", "totalpuntos", true, 0}, {"kova", "tp", true, 0},
        {"kova", "muertes", true, 0},     {"puntos", "max", true, 1},       {"pixeles", "azul", true, 0},
        {"pixeles", "amarillo", true, 0}, {"pixeles", "rojo", true, 0},     {"pixeles", "negro", true, 0},
        {"pixeles", "omni", true, 0},     {"exp", "tot", true, 0},          {"exp", "tom", false, 0},
        {"conf", "sonido", false, 0},     {"Juego", "Idioma", false, 0},    {"Juego", "Tutorial", false, 0},
        {"conf", "vibracion", false, 1},
    };
    for (int n = 1; n <= 4; ++n) out.push_back({"poderes", std::to_string(n), true, 0});
    for (int n = 1; n <= 4; ++n) out.push_back({"poderes_act", std::to_string(n), true, 0});
    for (int n = 1; n <= 39; ++n) out.push_back({"desbloqueado", std::to_string(n), false, 0});
    return out;
}

// One key of the table, a single key or one member of a family, with the access's typed read
// and write for it, the way game code reaches it.
struct TableKey {
    std::string section;
    std::string key;
    KeyForm form;
    double fallback;
    std::function<double(SaveFile::Access&)> read;
    std::function<void(SaveFile::Access&, double)> write;
};

std::vector<TableKey> table_keys() {
    std::vector<TableKey> out;
    for (const SaveKey& k : keys::kAll)
        out.push_back({std::string(k.section), std::string(k.key), k.form, k.fallback,
                       [k](SaveFile::Access& f) { return f.read(k); },
                       [k](SaveFile::Access& f, double v) { f.write(k, v); }});
    for (const SaveKeyFamily& family : keys::kAllFamilies)
        for (int n = family.first; n <= family.last; ++n)
            out.push_back({std::string(family.section), std::to_string(n), family.form, family.fallback,
                           [family, n](SaveFile::Access& f) { return f.read(family, n); },
                           [family, n](SaveFile::Access& f, double v) { f.write(family, n, v); }});
    return out;
}

std::string name(const TableKey& k) { return k.section + "/" + k.key; }

// The text of a file holding one key.
std::string file_of(std::string_view section, std::string_view key, std::string_view text) {
    return "[" + std::string(section) + "]\n" + std::string(key) + "=\"" + std::string(text) + "\"\n";
}

std::optional<std::string> stored(const MemoryStorage& storage, std::string_view section,
                                  std::string_view key) {
    if (!storage.text()) return std::nullopt;
    const IniDocument doc = IniDocument::parse(*storage.text());  // the value points into it
    const auto v = doc.get(section, key);
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

TEST(SaveKeysTest, TheTableHoldsExactlyTheFilesKeysWithTheirFormsAndDefaults) {
    const std::vector<FileKey> want = file_keys();
    const std::vector<TableKey> got = table_keys();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].section, want[i].section) << i;
        EXPECT_EQ(got[i].key, want[i].key) << i;
        EXPECT_EQ(got[i].form == KeyForm::Encoded, want[i].encoded) << name(got[i]);
        EXPECT_EQ(got[i].fallback, want[i].fallback) << name(got[i]);
    }
    // One unlock flag for every animal of the catalogue.
    EXPECT_EQ(keys::kUnlocked.first, 1);
    EXPECT_EQ(keys::kUnlocked.last, animals::kAnimalCount);
}

TEST(SaveKeysTest, EveryKeyReadsItsDefaultWhileMissingOrUnreadable) {
    for (const TableKey& k : table_keys()) {
        MemoryStorage storage;
        SaveFile save(storage);
        {
            auto f = save.open();
            EXPECT_EQ(k.read(f), k.fallback) << name(k) << " from an empty save";
        }
        EXPECT_EQ(storage.writes(), 0) << name(k) << ": reading stores nothing";

        // Neither Base64 nor a number, so unreadable in both forms.
        storage.set_text(file_of(k.section, k.key, "?!"));
        auto f = save.open();
        EXPECT_EQ(k.read(f), k.fallback) << name(k) << " from a broken value";
    }
}

TEST(SaveKeysTest, EveryKeyRoundTripsThroughTheFileInItsForm) {
    struct Value {
        double number;
        std::string encoded;  // Base64 of the decimal text
    };
    const Value kValues[] = {{1234, "MTIzNA=="}, {-56, "LTU2"}};
    for (const TableKey& k : table_keys()) {
        for (const Value& v : kValues) {
            MemoryStorage storage;
            SaveFile save(storage);
            {
                auto f = save.open();
                k.write(f, v.number);
            }

            const bool encoded = k.form == KeyForm::Encoded;
            const std::string text = encoded ? v.encoded : std::to_string(static_cast<int>(v.number));
            // Only this key, under its own section and name, in its own form.
            EXPECT_EQ(storage.text(), file_of(k.section, k.key, text)) << name(k);

            auto f = save.open();
            EXPECT_EQ(k.read(f), v.number) << name(k);
            const double by_text =
                encoded ? f.read_encoded(k.section, k.key, "MA==") : f.read_plain(k.section, k.key, 0);
            EXPECT_EQ(by_text, v.number) << name(k);
        }
    }
}

TEST(SaveKeysTest, RaiseAddsToTheStoredValueOrTheDefault) {
    struct Case {
        const SaveKey& key;
        std::optional<std::string> before;  // the key's stored text, if any
        double by;
        double after;
        std::string after_text;
    };
    const Case kCases[] = {
        {keys::kGamesPlayed, std::nullopt, 1, 1, "MQ=="},
        {keys::kGamesPlayed, "NDE=", 1, 42, "NDI="},
        {keys::kBestScore, std::nullopt, 1, 2, "Mg=="},  // from its default, 1
        {keys::kDeaths, "LTM=", 5, 2, "Mg=="},
        {keys::kDeaths, "broken", 1, 1, "MQ=="},
        {keys::kExperienceMigrated, "1", 1, 2, "2"},  // a plain key stays plain
    };
    for (const Case& k : kCases) {
        MemoryStorage storage;
        if (k.before) storage.set_text(file_of(k.key.section, k.key.key, *k.before));
        SaveFile save(storage);
        EXPECT_EQ(save.open().raise(k.key, k.by), k.after) << k.key.key;
        EXPECT_EQ(stored(storage, k.key.section, k.key.key), k.after_text) << k.key.key;
    }
}

TEST(SaveKeysTest, RaisesInOneAccessBuildOnEachOtherAndStoreOnce) {
    MemoryStorage storage;
    storage.set_text("[kova]\ntp=\"OQ==\"\n");  // 9
    SaveFile save(storage);
    {
        auto f = save.open();
        EXPECT_EQ(f.raise(keys::kGamesPlayed, 1), 10);
        EXPECT_EQ(f.raise(keys::kGamesPlayed, 1), 11);
        EXPECT_EQ(storage.writes(), 0);
    }
    EXPECT_EQ(storage.writes(), 1);
    EXPECT_EQ(stored(storage, "kova", "tp"), "MTE=");
}

TEST(SaveKeysTest, UnlockSetsOneAnimalsFlagAndOnlyOneIsUnlocked) {
    MemoryStorage storage;
    SaveFile save(storage);
    {
        auto f = save.open();
        for (int n = 1; n <= animals::kAnimalCount; ++n) EXPECT_FALSE(f.is_unlocked(n)) << n;
    }

    storage.set_text("[desbloqueado]\n3=\"1\"\n5=\"2\"\n9=\"0\"\n");
    SaveFile next(storage);  // a save is read once, by the game that opens it
    {
        auto f = next.open();
        EXPECT_TRUE(f.is_unlocked(3));
        EXPECT_FALSE(f.is_unlocked(5)) << "only 1 means unlocked";
        EXPECT_FALSE(f.is_unlocked(9));
        EXPECT_FALSE(f.is_unlocked(7));
        f.unlock(7);
    }
    EXPECT_EQ(storage.text(), "[desbloqueado]\n3=\"1\"\n5=\"2\"\n9=\"0\"\n7=\"1\"\n")
        << "the new flag is added under its number; the others keep their text";
    EXPECT_TRUE(next.open().is_unlocked(7));

    const int writes = storage.writes();
    next.open().unlock(7);
    EXPECT_EQ(storage.writes(), writes) << "unlocking again changes nothing";
}

}  // namespace
}  // namespace orb::state
