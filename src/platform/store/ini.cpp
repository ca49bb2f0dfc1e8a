#include "platform/store/ini.hpp"

#include <unordered_map>
#include <utility>

namespace orb::store {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// A byte-order mark is read like a blank at the start of a line: editors put one at the top
// of the file, and a file pasted together from pieces can carry one per piece.
std::string_view trim_line(std::string_view s) {
    for (;;) {
        s = trim(s);
        if (s.substr(0, 3) != "\xEF\xBB\xBF") return s;
        s.remove_prefix(3);
    }
}

// Splits off the next line; LF, CRLF and a lone CR all end one.
std::string_view next_line(std::string_view& text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    const std::string_view line = text.substr(0, end);
    if (end < text.size()) {
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        ++end;
    }
    text.remove_prefix(end);
    return line;
}

// A value that starts with a quote is the text up to the last quote on the line, so a
// comment or stray text after the closing quote is dropped; with no closing quote the rest
// of the line is kept. Anything else is the value as written, without surrounding blanks.
std::string_view value_text(std::string_view raw) {
    raw = trim(raw);
    if (raw.empty() || raw.front() != '"') return raw;
    raw.remove_prefix(1);
    const std::size_t close = raw.rfind('"');
    return close == std::string_view::npos ? raw : raw.substr(0, close);
}

// Names seen while parsing, as views into the text. A save has a few dozen of them, where a
// plain scan is fastest; a huge broken file switches to a hash map so parsing stays linear.
class SeenNames {
public:
    // Adds `name`; returns its index, and whether it is new.
    std::pair<std::size_t, bool> insert(std::string_view name) {
        if (hashed_.empty()) {
            for (std::size_t i = 0; i < names_.size(); ++i)
                if (names_[i] == name) return {i, false};
        } else if (auto it = hashed_.find(name); it != hashed_.end()) {
            return {it->second, false};
        }
        names_.push_back(name);
        if (!hashed_.empty() || names_.size() > kScanLimit)
            for (std::size_t i = hashed_.empty() ? 0 : names_.size() - 1; i < names_.size(); ++i)
                hashed_.emplace(names_[i], i);
        return {names_.size() - 1, true};
    }

private:
    static constexpr std::size_t kScanLimit = 24;
    std::vector<std::string_view> names_;
    std::unordered_map<std::string_view, std::size_t> hashed_;
};

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    SeenNames sections;
    std::vector<SeenNames> keys;  // per section
    std::size_t current = std::string_view::npos;  // no section yet: keys go to the nameless one

    auto open_section = [&](std::string_view name) {
        const auto [index, added] = sections.insert(name);
        if (added) {
            doc.sections_.push_back(Section{std::string(name), {}});
            keys.emplace_back();
        }
        current = index;
    };

    while (!text.empty()) {
        const std::string_view line = trim_line(next_line(text));
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // Without its closing bracket the line is still plainly a header ("[pixeles"):
            // taking it for anything else would join its keys to the section above.
            const std::size_t close = line.find(']');
            open_section(trim(close != std::string_view::npos ? line.substr(1, close - 1) : line.substr(1)));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) continue;
        if (current == std::string_view::npos) open_section({});
        // The first occurrence of a key is the one the game reads and rewrites.
        if (!keys[current].insert(key).second) continue;
        doc.sections_[current].entries.push_back(Entry{std::string(key), std::string(value_text(line.substr(eq + 1)))});
    }
    return doc;
}

std::optional<std::string_view> IniDocument::get(std::string_view section, std::string_view key) const {
    for (const Section& s : sections_) {
        if (s.name != section) continue;
        for (const Entry& e : s.entries)
            if (e.key == key) return std::string_view(e.value);
        return std::nullopt;  // sections are merged while parsing, so there is no second one
    }
    return std::nullopt;
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    // Stored values are Base64 or numbers. A quote or a line break inside one would end the
    // quoted value or the line early when read back and tear the file's format, so they are
    // dropped rather than written.
    std::string clean;
    clean.reserve(value.size());
    for (char c : value)
        if (c != '"' && c != '\n' && c != '\r') clean += c;

    Section* target = nullptr;
    for (Section& s : sections_)
        if (s.name == section) {
            target = &s;
            break;
        }
    if (!target) {
        sections_.push_back(Section{std::string(section), {}});
        target = &sections_.back();
    }
    for (Entry& e : target->entries) {
        if (e.key != key) continue;
        if (e.value == clean) return false;
        e.value = std::move(clean);
        return true;
    }
    target->entries.push_back(Entry{std::string(key), std::move(clean)});
    return true;
}

std::string IniDocument::serialize() const {
    std::size_t size = 0;
    for (const Section& s : sections_) {
        size += s.name.size() + 3;
        for (const Entry& e : s.entries) size += e.key.size() + e.value.size() + 4;
    }
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        // Keys read before any header stay header-less at the top; a nameless section that
        // comes later needs its "[]" to be read back in the same place.
        if (i != 0 || !s.name.empty()) {
            out += '[';
            out += s.name;
            out += "]\n";
        }
        for (const Entry& e : s.entries) {
            out += e.key;
            out += "=\"";
            out += e.value;
            out += "\"\n";
        }
    }
    return out;
}

}  // namespace orb::store
