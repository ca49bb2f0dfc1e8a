/*
 * Tests how numbers travel through a save: number_text gives whole decimal digits, encode_number
 * turns those into Base64, and a SaveFile keeps the text by section and key in a MemoryStorage.
 * Reads and writes go through the Access that open() returns, and writes reach the storage when it
 * closes, by close() or by destruction. That is why many tests put an access in its own braces
 * before they look at the storage. The last test damages a filled save at random and checks that
 * reads stay finite and that a write leaves the other listed keys alone.
 */
#include "state/save_file.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/store/base64.hpp"
#include "platform/store/ini.hpp"

namespace orb::state {
namespace {

using store::base64_encode;
using store::IniDocument;
using store::MemoryStorage;

// The value text a key holds in the stored file, as the file would be read back.
std::optional<std::string> stored(const MemoryStorage& storage, std::string_view section, std::string_view key) {
    if (!storage.text()) return std::nullopt;
    const IniDocument doc = IniDocument::parse(*storage.text());
    const auto v = doc.get(section, key);
    // The value is copied into a string of its own because doc dies on return.
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

struct TextCase {
    double value;
    std::string text;
};

// Halves round away from zero (2.5 gives 3, -2.5 gives -3), and whatever rounds to zero has no
// minus sign. Large values are spelled out digit by digit without an exponent, and NaN and the
// infinities become 0, so the text can always be read back as a number.
TEST(SaveFileTest, NumberTextIsWholeDecimalDigits) {
    const TextCase kCases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-3, "-3"},
        {123456789, "123456789"},
        {2.4, "2"},
        {2.5, "3"},
        {-2.5, "-3"},
        {0.4, "0"},
        {-0.4, "0"},
        {9007199254740992.0, "9007199254740992"},
        {1e22, "10000000000000000000000"},
        {-1e22, "-10000000000000000000000"},
        {std::ldexp(1.0, 70), "1180591620717411303424"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : kCases) EXPECT_EQ(number_text(c.value), c.text) << c.value;

    // DBL_MAX is about 1.8e308, hence 309 digits; finding nothing but digits rules out a sign, a
    // point and an exponent.
    const std::string max = number_text(DBL_MAX);
    EXPECT_EQ(max.size(), 309u);
    EXPECT_EQ(max.find_first_not_of("0123456789"), std::string::npos);
}

// The number is rounded first and its text encoded afterwards: 2.6 becomes "3", whose single byte
// encodes to "Mw==".
TEST(SaveFileTest, EncodeNumberIsBase64OfTheText) {
    const TextCase kCases[] = {
        {0, "MA=="}, {1, "MQ=="}, {-3, "LTM="}, {10, "MTA="}, {100, "MTAw"}, {2.6, "Mw=="},
        {std::numeric_limits<double>::quiet_NaN(), "MA=="},
    };
    for (const auto& c : kCases) EXPECT_EQ(encode_number(c.value), c.text) << c.value;
}

TEST(SaveFileTest, MissingFileAndKeysReadAsDefaults) {
    MemoryStorage storage;
    SaveFile save(storage);
    {
        auto f = save.open();
        EXPECT_EQ(f.read_encoded("kova", "totalpuntos", "MA=="), 0);
        // The default of an encoded key is itself Base64: "NDI=" decodes to "42".
        EXPECT_EQ(f.read_encoded("kova", "tp", "NDI="), 42);
        EXPECT_EQ(f.read_encoded("kova", "muertes", "LTM="), -3);
        EXPECT_EQ(f.read_encoded("kova", "x", "not base64"), 0);  // a broken default is 0
        EXPECT_EQ(f.read_plain("conf", "sonido", 1), 1);
        EXPECT_EQ(f.read_plain("Juego", "Idioma", 0), 0);
    }
    // The access closed at the brace above. Having written nothing, it stores nothing, so a
    // missing file stays missing.
    EXPECT_EQ(storage.writes(), 0);
    EXPECT_FALSE(storage.text().has_value());

    // The file is read once per SaveFile (the game is its one writer): a text put there by
    // someone else is seen by the next game.
    storage.set_text("[kova]\ntp=\"MQ==\"\n");
    EXPECT_EQ(save.open().read_encoded("kova", "tp", "Nw=="), 7);
    SaveFile next(storage);
    auto f = next.open();
    EXPECT_EQ(f.read_encoded("kova", "totalpuntos", "Nw=="), 7);  // other key, same section
    EXPECT_EQ(f.read_encoded("puntos", "max", "Nw=="), 7);        // other section
    EXPECT_EQ(f.read_encoded("Kova", "tp", "Nw=="), 7);           // names are case-sensitive
    EXPECT_EQ(f.read_encoded("kova", "TP", "Nw=="), 7);
    EXPECT_EQ(f.read_encoded("kova", "tp", "Nw=="), 1);
}

TEST(SaveFileTest, WritesStoreTheEncodedAndPlainForms) {
    MemoryStorage storage;
    SaveFile save(storage);
    {
        auto f = save.open();
        f.write_encoded("kova", "totalpuntos", 0);
        f.write_encoded("kova", "muertes", -3);
        f.write_encoded("puntos", "max", 1);
        f.write_plain("desbloqueado", "7", 1);
        f.write_plain("conf", "sonido", 0);
        f.write_plain("poderes", "1", -2);
        f.write_plain("exp", "tom", 2.5);  // stored whole, as the game keeps them
    }
    // Seven writes in one access make a single store. This is an ASSERT because the next check
    // dereferences the text.
    ASSERT_EQ(storage.writes(), 1);
    EXPECT_EQ(*storage.text(),
              "[kova]\ntotalpuntos=\"MA==\"\nmuertes=\"LTM=\"\n"
              "[puntos]\nmax=\"MQ==\"\n"
              "[desbloqueado]\n7=\"1\"\n"
              "[conf]\nsonido=\"0\"\n"
              "[poderes]\n1=\"-2\"\n"
              "[exp]\ntom=\"3\"\n");

    // Each default below differs from the expected number, so a read that fell back to it would
    // show.
    auto f = save.open();
    EXPECT_EQ(f.read_encoded("kova", "muertes", "MA=="), -3);
    EXPECT_EQ(f.read_encoded("puntos", "max", "MA=="), 1);
    EXPECT_EQ(f.read_plain("desbloqueado", "7", 0), 1);
    EXPECT_EQ(f.read_plain("poderes", "1", 0), -2);
    EXPECT_EQ(f.read_plain("exp", "tom", 0), 3);
}

TEST(SaveFileTest, HugeNumbersReadBackIdentical) {
    MemoryStorage storage;
    SaveFile save(storage);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; the literal is already
    // 9007199254740992, and that is the value which must come back.
    const double kValues[] = {1e22, -1e22, 9007199254740993.0, std::ldexp(1.0, 70), 1e300, DBL_MAX, -DBL_MAX};
    for (double v : kValues) {
        {
            auto f = save.open();
            f.write_encoded("kova", "totalpuntos", v);
            f.write_plain("puntos", "max", v);
        }
        EXPECT_EQ(stored(storage, "puntos", "max")->find_first_of("eE."), std::string::npos) << v;
        auto f = save.open();
        EXPECT_EQ(f.read_encoded("kova", "totalpuntos", "MA=="), v);
        EXPECT_EQ(f.read_plain("puntos", "max", 0), v);
    }
    // The last value of the loop was -DBL_MAX, so the file now holds its text: a minus sign and
    // the 309 digits.
    EXPECT_EQ(stored(storage, "kova", "totalpuntos"), base64_encode("-" + number_text(DBL_MAX)));
}

struct ReadCase {
    std::string text;  // the decoded text (for encoded keys) or the stored text (plain keys)
    double expected;   // kDefault when it must not read as a number
};
// Must equal what "Nw==" decodes to, since the encoded tests pass that as their default and
// compare with this. Change both together.
constexpr double kDefault = 7;

// Beyond the 309 digits of DBL_MAX, so it is well formed but too large for a double. It has to
// stay above kReadCases, which copies it while being initialised in order of definition.
const std::string k400Digits(400, '9');

// Shared by the encoded and the plain test, so both forms must accept the same texts: an optional
// minus, digits, and optionally a point with digits on both sides, with whitespace allowed around
// the whole. A plus sign, an exponent, hex or a comma makes the text unreadable. Too large gives
// the default, while too small gives zero.
const ReadCase kReadCases[] = {
    {"0", 0},
    {"-3", -3},
    {"42", 42},
    {"12.5", 12.5},
    {"-0.25", -0.25},
    {"007", 7},
    {" 42 ", 42},
    {"\t5\n", 5},
    {"0." + std::string(400, '0') + "1", 0},  // too small to hold: zero
    {"1" + std::string(300, '0'), 1e300},
    {"", kDefault},
    {" ", kDefault},
    {"-", kDefault},
    {"--1", kDefault},
    {"+5", kDefault},
    {"1.", kDefault},
    {".5", kDefault},
    {"1.2.3", kDefault},
    {"1e5", kDefault},
    {"0x10", kDefault},
    {"1,5", kDefault},
    {"1 2", kDefault},
    {"- 1", kDefault},
    {"inf", kDefault},
    {"nan", kDefault},
    {"abc", kDefault},
    {"5abc", kDefault},
    {k400Digits, kDefault},        // not finite
    {"-" + k400Digits, kDefault},
    {k400Digits + ".5", kDefault},
};

TEST(SaveFileTest, EncodedValuesReadAsNumbersOrTheDefault) {
    for (const auto& c : kReadCases) {
        MemoryStorage storage;
        // Base64 hides spaces and line breaks from the file format, so every case fits here, even
        // the one with a newline.
        storage.set_text("[kova]\ntp=\"" + base64_encode(c.text) + "\"\n");
        // Each case needs a fresh SaveFile, because one that has read its file does not look at
        // the storage again.
        SaveFile save(storage);
        EXPECT_EQ(save.open().read_encoded("kova", "tp", "Nw=="), c.expected) << '"' << c.text << '"';
    }
}

TEST(SaveFileTest, PlainValuesReadAsNumbersOrTheDefault) {
    for (const auto& c : kReadCases) {
        MemoryStorage storage;
        storage.set_text("[conf]\nsonido=\"" + c.text + "\"\n");
        SaveFile save(storage);
        // Skips "\t5\n", whose newline would end the line before the closing quote; the encoded
        // test covers it.
        if (c.text.find('\n') != std::string::npos) continue;  // cannot stand inside one line
        EXPECT_EQ(save.open().read_plain("conf", "sonido", kDefault), c.expected) << '"' << c.text << '"';
    }
    // The encoded form is not a plain number.
    MemoryStorage storage;
    storage.set_text("[conf]\nsonido=\"MQ==\"\n");
    EXPECT_EQ(SaveFile(storage).open().read_plain("conf", "sonido", kDefault), kDefault);
}

TEST(SaveFileTest, InvalidBase64ReadsAsTheDefault) {
    // Decoding is strict: wrong or missing padding, a space inside, and padding in the middle are
    // all refused, although "MQ==" alone would give 1. Bare numbers such as "-3" are not taken as
    // plain values either.
    for (const char* text : {"@@@", "MQ=", "MQ", "M Q==", "1", "-3", "MQ==MQ==", ""}) {
        MemoryStorage storage;
        storage.set_text(std::string("[kova]\ntp=\"") + text + "\"\n");
        SaveFile save(storage);
        EXPECT_EQ(save.open().read_encoded("kova", "tp", "Nw=="), kDefault) << text;
    }
}

TEST(SaveFileTest, AWriteHealsItsKeyAndLeavesEveryOtherKeyAsItWas) {
    const std::string before =
        "; written by hand\n"
        "[kova]\n"
        "totalpuntos=\"@@@\"\n"
        "tp = also broken\n"
        "muertes=\"" + base64_encode(k400Digits) + "\"\n"
        "[puntos]\n"
        "max=\"MTA=\"\n"
        "[conf]\n"
        "sonido=\"on\"\n";
    MemoryStorage storage;
    storage.set_text(before);
    SaveFile save(storage);
    {
        auto f = save.open();
        EXPECT_EQ(f.read_encoded("kova", "totalpuntos", "MA=="), 0);
        // This one is valid Base64, but its 400 digits are too large for a double, so it still
        // reads as the default.
        EXPECT_EQ(f.read_encoded("kova", "muertes", "MA=="), 0);
        EXPECT_EQ(f.read_plain("conf", "sonido", 1), 1);
        f.write_encoded("kova", "totalpuntos", 5);
    }
    // The store writes the whole document anew: the hand-written comment is dropped and tp gains
    // quotes, but the values of the unwritten keys stay as they were, unreadable ones included.
    // Only totalpuntos changes, to the encoded "5".
    EXPECT_EQ(*storage.text(),
              "[kova]\n"
              "totalpuntos=\"NQ==\"\n"
              "tp=\"also broken\"\n"
              "muertes=\"" + base64_encode(k400Digits) + "\"\n"
              "[puntos]\n"
              "max=\"MTA=\"\n"
              "[conf]\n"
              "sonido=\"on\"\n");
    {
        auto f = save.open();
        f.write_plain("conf", "sonido", 0);
        f.write_encoded("kova", "muertes", 2);
    }
    auto f = save.open();
    EXPECT_EQ(f.read_encoded("kova", "totalpuntos", "MA=="), 5);
    EXPECT_EQ(f.read_encoded("kova", "muertes", "MA=="), 2);
    EXPECT_EQ(f.read_plain("conf", "sonido", 1), 0);
    // No access wrote tp, so its broken text has outlived two stores.
    EXPECT_EQ(stored(storage, "kova", "tp"), "also broken");
}

TEST(SaveFileTest, ReadsInAnAccessSeeItsOwnWrites) {
    MemoryStorage storage;
    storage.set_text("[kova]\ntp=\"MQ==\"\n");
    SaveFile save(storage);
    auto f = save.open();
    f.write_encoded("kova", "tp", 2);
    EXPECT_EQ(f.read_encoded("kova", "tp", "MA=="), 2);
    f.write_encoded("kova", "tp", 3);
    EXPECT_EQ(f.read_encoded("kova", "tp", "MA=="), 3);
    f.write_plain("Juego", "Idioma", 2);
    EXPECT_EQ(f.read_plain("Juego", "Idioma", 0), 2);
    EXPECT_EQ(f.read_plain("juego", "Idioma", 0), 0);
    EXPECT_EQ(storage.writes(), 0);  // nothing is stored before the access closes
    f.close();
    EXPECT_EQ(storage.writes(), 1);
    EXPECT_EQ(stored(storage, "kova", "tp"), "Mw==");
    EXPECT_EQ(stored(storage, "Juego", "Idioma"), "2");
    EXPECT_FALSE(stored(storage, "juego", "Idioma").has_value());
}

TEST(SaveFileTest, StoresOnlyWhenAWriteChangedSomething) {
    MemoryStorage storage;
    // sonido stands unquoted on purpose: a store would add quotes, so the exact comparison below
    // also shows that the file was not rewritten.
    storage.set_text("[kova]\ntp=\"MQ==\"\n[conf]\nsonido=1\n");
    SaveFile save(storage);

    save.open().read_encoded("kova", "tp", "MA==");
    {
        auto f = save.open();
        f.write_encoded("kova", "tp", 1);   // already holds it
        f.write_plain("conf", "sonido", 1);  // the same value, unquoted in the file
        f.write_encoded("kova", "tp", 1.2);  // rounds to what it holds
    }
    {
        auto f = save.open();
        f.write_encoded("kova", "tp", 9);
        // Whether to store depends on how the text ends up, not on whether a write took place: 9
        // and then 1 leaves "MQ==" again.
        f.write_encoded("kova", "tp", 1);  // and back: the text is unchanged
    }
    EXPECT_EQ(storage.writes(), 0);
    EXPECT_EQ(*storage.text(), "[kova]\ntp=\"MQ==\"\n[conf]\nsonido=1\n");

    {
        auto f = save.open();
        f.write_encoded("kova", "tp", 4);
        f.write_plain("conf", "sonido", 0);
        f.close();
        f.close();  // closing again stores nothing new
        EXPECT_EQ(storage.writes(), 1);
        f.write_plain("conf", "sonido", 1);  // still usable: the next close stores this
    }
    // The second store came from the destructor, which picked up the write made after close().
    EXPECT_EQ(storage.writes(), 2);
    EXPECT_EQ(stored(storage, "conf", "sonido"), "1");
    EXPECT_EQ(stored(storage, "kova", "tp"), "NA==");
}

TEST(SaveFileTest, AMovedAccessStoresOnce) {
    MemoryStorage storage;
    SaveFile save(storage);
    {
        auto f = save.open();
        f.write_plain("desbloqueado", "1", 1);
        // The pending write moves to g, so f has nothing left to store when it is destroyed.
        SaveFile::Access g = std::move(f);
        SaveFile::Access h = save.open();
        h = std::move(g);  // h had nothing to store; g's write moves along
        EXPECT_EQ(storage.writes(), 0);
    }
    EXPECT_EQ(storage.writes(), 1);
    EXPECT_EQ(stored(storage, "desbloqueado", "1"), "1");
}

// A save as the game fills it, to corrupt at random.
std::string full_save() {
    IniDocument doc;
    doc.set("kova", "personaje", encode_number(3));
    doc.set("kova", "totalpuntos", encode_number(123456));
    doc.set("kova", "tp", encode_number(321));
    doc.set("kova", "muertes", encode_number(320));
    doc.set("puntos", "max", encode_number(4321));
    for (const char* k : {"azul", "amarillo", "rojo", "negro", "omni"}) doc.set("pixeles", k, encode_number(77));
    doc.set("exp", "tot", encode_number(12345600));
    doc.set("exp", "tom", "1");
    doc.set("conf", "sonido", "1");
    doc.set("Juego", "Idioma", "2");
    doc.set("Juego", "Tutorial", "1");
    for (int i = 1; i <= 4; ++i) doc.set("poderes", std::to_string(i), "2");
    for (int i = 1; i <= 4; ++i) doc.set("poderes_act", std::to_string(i), "1");
    // Multiples of three get "0" and the others "1", so the file holds flags of both kinds.
    for (int i = 1; i <= 39; ++i) doc.set("desbloqueado", std::to_string(i), i % 3 ? "1" : "0");
    return doc.serialize();
}

// encoded picks the pair of access methods to use for the key, and must match the form in which
// full_save sets it.
struct Key {
    const char* section;
    std::string key;
    bool encoded;
};

// A selection of the keys that full_save sets, 55 in all, each listed once. The corruption test
// relies on there being no duplicates when it skips the key it wrote.
std::vector<Key> all_keys() {
    std::vector<Key> keys = {{"kova", "personaje", true},  {"kova", "totalpuntos", true}, {"kova", "tp", true},
                             {"kova", "muertes", true},    {"puntos", "max", true},       {"pixeles", "azul", true},
                             {"pixeles", "omni", true},    {"exp", "tot", true},          {"exp", "tom", false},
                             {"conf", "sonido", false},    {"Juego", "Idioma", false},    {"Juego", "Tutorial", false}};
    for (int i = 1; i <= 4; ++i) keys.push_back({"poderes", std::to_string(i), false});
    for (int i = 1; i <= 39; ++i) keys.push_back({"desbloqueado", std::to_string(i), false});
    return keys;
}

// Makes 1 to 12 random edits on its own copy of the text. The generator comes by reference, so
// each call carries on the sequence and damages the save differently.
std::string corrupt(std::string text, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 12);
    // Stops once the text is empty, since the position below is taken modulo its size.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = rng() % text.size();
        switch (rng() % 5) {
            case 0: text[at] = static_cast<char>(rng() & 0xFF); break;
            // Characters that mean something to the file format. The literal has nine of them plus
            // its terminating null, so index 9 is in range and gives a null byte, as index 0 does.
            case 1: text.insert(at, 1, "\0\"=[]\r\n;#"[rng() % 10]); break;
            // The count may reach past the end; erase then removes just what is there.
            case 2: text.erase(at, 1 + rng() % 20); break;
            case 3: text.resize(at); break;  // torn off
            default: text.insert(at, std::string(rng() % 30, static_cast<char>(rng() & 0xFF))); break;
        }
    }
    return text;
}

TEST(SaveFileTest, CorruptedFilesNeverCrashAndWritesTouchOnlyTheirKey) {
    const std::string good = full_save();
    const std::vector<Key> keys = all_keys();
    // The fixed seed gives the same sequence of files on each run, so the "file #" in a failure
    // message can be found again.
    std::mt19937 rng(777);
    for (int n = 0; n < 2000; ++n) {
        MemoryStorage storage;
        storage.set_text(corrupt(good, rng));
        // Taken before the access writes, as the reference for the keys that must not change. It
        // comes from the damaged text, not from the good save.
        const IniDocument before = IniDocument::parse(*storage.text());
        SaveFile save(storage);
        const Key& target = keys[rng() % keys.size()];
        {
            auto f = save.open();
            for (const Key& k : keys) {
                // Which values survive is unpredictable, so the check is only that each read gives
                // a finite number: the stored one or the default 0.
                const double v = k.encoded ? f.read_encoded(k.section, k.key, "MA==") : f.read_plain(k.section, k.key, 0);
                ASSERT_TRUE(std::isfinite(v)) << "file #" << n;
            }
            if (target.encoded)
                f.write_encoded(target.section, target.key, n);
            else
                f.write_plain(target.section, target.key, n);
        }
        ASSERT_TRUE(storage.text().has_value());
        const IniDocument after = IniDocument::parse(*storage.text());
        for (const Key& k : keys) {
            // section is compared by address, not by text. That works because target refers to an
            // element of this same vector, so its own entry matches itself; a target built
            // elsewhere would need a text comparison.
            if (k.section == target.section && k.key == target.key) continue;
            ASSERT_EQ(after.get(k.section, k.key), before.get(k.section, k.key))
                << "file #" << n << " " << k.section << "/" << k.key;
        }
        auto f = save.open();
        // The plain default is -1, which n never is, so falling back to it cannot pass for the
        // written number.
        const double back = target.encoded ? f.read_encoded(target.section, target.key, "MA==")
                                           : f.read_plain(target.section, target.key, -1);
        ASSERT_EQ(back, n) << "file #" << n;
    }
}

}  // namespace
}  // namespace orb::state
