// A tolerant INI document: sections of keys holding one text value each.
//
// Parsing never fails: any text, however broken, reads as the sections and keys that can be
// made out of it, and everything else is skipped. Serializing writes every value quoted,
// `key="value"`, the form earlier versions of the game wrote, with LF line ends.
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
    // Returns true when the stored value changed (or the key is new).
    bool set(std::string_view section, std::string_view key, std::string_view value);

    std::string serialize() const;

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
