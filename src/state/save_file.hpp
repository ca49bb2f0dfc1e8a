// The game's access to its save file, "kova.vrn": an INI document of sections and keys whose
// values are numbers, stored in one of two forms:
//
// - encoded: the Base64 of the number's decimal text ("MA==" is 0, "LTM=" is -3), which is how
//   scores, totals and pixel counters are kept;
// - plain: the decimal text itself ("1"), for settings and unlock flags.
//
// Reading never fails. A key that is missing reads as its default. A stored value that is not
// valid Base64, or whose decoded text is not a number, reads as the default too (for encoded
// keys the default text is decoded and parsed the same way; a default that is itself not a
// number reads as 0). A number is: optional surrounding whitespace, an optional '-', digits,
// and optionally '.' followed by digits; anything else, or a value too large to be a finite
// double, is not one. The next write of that key replaces the broken value; every other key
// keeps its text exactly as it was, broken or not. (The file is written back whole in the
// game's own form, every value quoted; comments and lines that are not keys are dropped.)
//
// The game stores whole numbers only: a value with a fraction is rounded to the nearest whole
// number (halves away from zero) before it is written, and NaN or infinity is written as 0.
// Whole numbers are written with all their decimal digits, never an exponent, so any double
// reads back identical.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/ini.hpp"
#include "platform/store/storage.hpp"
#include "state/save_keys.hpp"

namespace orb::state {

// The decimal text the save file holds for `v`: a whole number, no fraction or exponent, "-"
// for negatives ("0" for NaN, infinities and -0).
std::string number_text(double v);
// The encoded form of `v`: Base64 of number_text(v). 0 -> "MA==", 1 -> "MQ==", -3 -> "LTM=".
std::string encode_number(double v);

class SaveFile {
public:
    explicit SaveFile(store::Storage& storage);

    // One access to the file. The file is read and parsed once, at the first access, and kept
    // in memory: this process is its one writer (the frontends hold its lock). An access
    // applies its reads and writes to that document; when it closes having changed
    // something, the document is stored back whole, at once, or with batched writes at the
    // next commit() (the game commits once per frame). Either way the stored text at a commit
    // is exactly what storing at every close would have left.
    class Access {
    public:
        Access(Access&& other) noexcept;
        Access& operator=(Access&& other) noexcept;
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;
        ~Access();

        // The game's reads and writes, by the keys of the table in save_keys.hpp; each one
        // takes the key's form and default from there.
        double read(const SaveKey& k);
        void write(const SaveKey& k, double value);
        double read(const SaveKeyFamily& family, int n);
        void write(const SaveKeyFamily& family, int n, double value);
        // Reads, adds `by` and writes back in this one access, so a count goes on from the
        // file rather than from a copy in memory. Gives the new value.
        double raise(const SaveKey& k, double by);
        // An animal's unlock flag: 1 is unlocked, anything else (or nothing) locked.
        bool is_unlocked(int animal);
        void unlock(int animal);

        // The same by section and key text: how the table's keys are read and written.
        double read_encoded(std::string_view section, std::string_view key, std::string_view default_text);
        void write_encoded(std::string_view section, std::string_view key, double value);
        double read_plain(std::string_view section, std::string_view key, double default_value);
        void write_plain(std::string_view section, std::string_view key, double value);

        // Replaces the stored text once, only if some write changed it: writing the value a
        // key already holds, or writing a key and then its old value back, stores nothing.
        // Called by the destructor too. The access stays usable: later writes are stored by
        // the next close().
        void close();

    private:
        friend class SaveFile;
        explicit Access(SaveFile& owner);

        // What a key held before this access first wrote it (nullopt: it was missing), so a
        // write that is undone before close() stores nothing.
        struct Written {
            std::string section;
            std::string key;
            std::optional<std::string> before;
        };
        void note_write(std::string_view section, std::string_view key);

        SaveFile* owner_;
        std::vector<Written> written_;
    };

    // Reads the stored text at the first access (nothing stored yet, or a text that cannot be
    // read, reads as an empty file).
    Access open();
    // With batched writes on, a changed document is stored only by commit().
    void set_batched(bool on) { batched_ = on; }
    // Stores the document if an access changed it since the last store that succeeded: a
    // store that failed is tried again by every later commit (each frame, each scene change,
    // on quit) until one succeeds, with or without a new change.
    //
    // The stored text never passes store::kMaxSaveBytes. A document that would is made to
    // fit, with one message naming what went: the game's own keys (the table in
    // save_keys.hpp) are all kept, in the game's own form of what they read as, so its
    // progress is always written; the other keys are kept in file order as long as each still
    // fits, with room to spare for the game's keys to grow, and the rest are dropped.
    void commit();
    // Commits, then puts what was stored on durable storage; at scene changes and on quit.
    void flush();

private:
    store::IniDocument& doc();
    void fit(std::string& text);

    store::Storage& storage_;
    std::optional<store::IniDocument> doc_;
    bool dirty_ = false;
    bool batched_ = false;
};

}  // namespace orb::state
