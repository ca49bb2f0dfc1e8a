// A tolerant INI document: sections of keys holding one text value each.
//
// Parsing never fails: any text, however broken, reads as the sections and keys that can be
// made out of it, and everything else is skipped. Serializing writes every value quoted,
// `key="value"`, the form earlier versions of the game wrote, with LF line ends.
//
// Read: `[name]` headers (a missing `]` still makes a header of the line) and `key=value` or `key="value"` lines, blanks allowed around the
// name, the key and `=`; LF, CRLF or CR line ends; a UTF-8 byte-order mark; ';' and '#'
// comment lines. A quoted value is the text between its opening quote and the last quote on
// the line (the rest of the line when there is none). Keys before any header belong to the
// nameless section "". A repeated header continues its section; for a repeated key the first
// one counts. Sections and keys keep their order when written back; comments do not survive.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orb::store {

class IniDocument {
public:
    static IniDocument parse(std::string_view text);

    // Section and key names are case-sensitive.
    std::optional<std::string_view> get(std::string_view section, std::string_view key) const;
    // Returns true when the stored value changed (or the key is new). Quotes and line breaks
    // are dropped from `value`: stored values are Base64 or numbers, and either character
    // would end the quoted value or the line early and tear the file when read back.
    bool set(std::string_view section, std::string_view key, std::string_view value);

    std::string serialize() const;

    // Removes every key for which drop(section, key, value) is true, asked in file order, and
    // then every section left without keys (the lines of a section are its keys, so an empty
    // one holds nothing). Returns how many keys went.
    template <class F>
    std::size_t erase_if(F&& drop) {
        std::size_t gone = 0;
        for (Section& s : sections_) {
            std::vector<Entry> kept;
            kept.reserve(s.entries.size());
            for (Entry& e : s.entries) {
                if (drop(std::string_view(s.name), std::string_view(e.key), std::string_view(e.value)))
                    ++gone;
                else
                    kept.push_back(std::move(e));
            }
            s.entries = std::move(kept);
        }
        std::erase_if(sections_, [](const Section& s) { return s.entries.empty(); });
        return gone;
    }

    // Every key in file order: f(section, key, value).
    template <class F>
    void each(F&& f) const {
        for (const Section& s : sections_)
            for (const Entry& e : s.entries) f(std::string_view(s.name), std::string_view(e.key), std::string_view(e.value));
    }

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;
};

}  // namespace orb::store
