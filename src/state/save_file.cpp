#include "state/save_file.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "platform/store/base64.hpp"

namespace orb::state {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Parses the one number form the save file knows (see the header); nullopt for anything else.
std::optional<double> parse_number(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);

    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t int_begin = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    const std::size_t int_end = i;
    if (int_end == int_begin) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t frac_begin = i;
        while (i < s.size() && is_digit(s[i])) ++i;
        if (i == frac_begin) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;

    // from_chars, unlike strtod, does not depend on the C locale's decimal point.
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent is just zero; too large is not a number the game wrote.
        for (std::size_t k = int_begin; k < int_end; ++k)
            if (s[k] != '0') return std::nullopt;
        return s.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> decode_number(std::string_view text) {
    const std::optional<std::string> decoded = store::base64_decode(text);
    if (!decoded) return std::nullopt;
    return parse_number(*decoded);
}

// A family's key for number n: its decimal text, "7".
std::string family_key(int n) { return std::to_string(n); }

// Whether (section, key) is one of the game's own keys, from the table.
bool is_game_key(std::string_view section, std::string_view key) {
    for (const SaveKey& k : keys::kAll)
        if (k.section == section && k.key == key) return true;
    for (const SaveKeyFamily& f : keys::kAllFamilies) {
        if (f.section != section || key.empty() || key.size() > 4 || key.front() == '0') continue;
        int n = 0;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
        if (ec == std::errc() && end == key.data() + key.size() && n >= f.first && n <= f.last) return true;
    }
    return false;
}

// Calls f(key) for every key of the table, the families' numbered keys included.
template <class F>
void each_game_key(F&& f) {
    for (const SaveKey& k : keys::kAll) f(k);
    for (const SaveKeyFamily& fam : keys::kAllFamilies)
        for (int n = fam.first; n <= fam.last; ++n) {
            const std::string key = family_key(n);
            f(SaveKey{fam.section, key, fam.form, fam.fallback});
        }
}

// The text the game itself writes for what `stored` reads as under `k`.
std::string own_form(const SaveKey& k, std::string_view stored) {
    if (k.form == KeyForm::Plain) return number_text(parse_number(stored).value_or(k.fallback));
    return encode_number(decode_number(stored).value_or(k.fallback));
}

// A name for a message: short, and printable whatever the file held.
std::string shown_name(std::string_view section, std::string_view key) {
    std::string out = "[";
    auto add = [&](std::string_view s) {
        constexpr std::size_t kLongest = 32;
        for (std::size_t i = 0; i < s.size() && i < kLongest; ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
        }
        if (s.size() > kLongest) out += "...";
    };
    add(section);
    out += "] ";
    add(key);
    return out;
}

// Room left under the limit for the game's own keys to grow into after a fit, so that one
// fit is the last: the whole table of keys, every value at its longest, takes about 2 KiB.
constexpr std::size_t kRoomForOwnKeys = 16 * 1024;

}  // namespace

std::string number_text(double v) {
    if (!std::isfinite(v)) return "0";
    v = std::round(v);
    if (v == 0) return "0";  // also -0, which would print as "-0"
    // Precision 0 in fixed form prints the double's exact value: all digits, no exponent,
    // even for numbers beyond 2^53 where the shortest form would end in rounded zeros.
    char buffer[400];  // the largest double has 309 digits
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 0);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string encode_number(double v) { return store::base64_encode(number_text(v)); }

SaveFile::SaveFile(store::Storage& storage) : storage_(storage) {}

store::IniDocument& SaveFile::doc() {
    if (!doc_) {
        const store::Loaded l = storage_.load();
        doc_ = store::IniDocument::parse(l.status == store::Loaded::Status::Ok ? l.text : std::string());
    }
    return *doc_;
}

SaveFile::Access SaveFile::open() { return Access(*this); }

void SaveFile::commit() {
    if (!dirty_ || !storage_.writable()) return;
    std::string text = doc().serialize();
    fit(text);
    // If the replace fails the file keeps its previous text whole and the storage has said
    // why; the game plays on with the document it holds, and the mark stays, so the next
    // commit tries again even if nothing changes before the game ends.
    if (storage_.replace(text)) dirty_ = false;
}

void SaveFile::fit(std::string& text) {
    if (text.size() <= store::kMaxSaveBytes) return;
    store::IniDocument& d = doc();
    // The game's own keys in the game's own form of what they read as: the same values, and
    // none of them longer than a number can be, however the file grew them.
    each_game_key([&](const SaveKey& k) {
        if (const auto stored = d.get(k.section, k.key)) {
            const std::string own = own_form(k, *stored);
            d.set(k.section, k.key, own);
        }
    });
    // What serialize() writes: "[section]\n" and key="value"\n.
    const auto header = [](std::string_view section) { return section.size() + 3; };
    const auto entry = [](std::string_view key, std::string_view value) { return key.size() + value.size() + 4; };
    std::size_t used = kRoomForOwnKeys;
    std::set<std::string, std::less<>> open;  // sections whose header is counted
    const auto count_header = [&](std::string_view section) {
        if (open.find(section) != open.end()) return std::size_t{0};
        open.emplace(section);
        return header(section);
    };
    d.each([&](std::string_view section, std::string_view key, std::string_view value) {
        if (is_game_key(section, key)) used += entry(key, value) + count_header(section);
    });
    // Then the others, in file order, each while it still fits.
    std::vector<std::string> named;
    constexpr std::size_t kNamed = 3;
    const std::size_t dropped = d.erase_if([&](std::string_view section, std::string_view key, std::string_view value) {
        if (is_game_key(section, key)) return false;
        const std::size_t cost = entry(key, value) + (open.count(section) ? 0 : header(section));
        if (used + cost <= store::kMaxSaveBytes) {
            used += entry(key, value) + count_header(section);
            return false;
        }
        if (named.size() < kNamed) named.push_back(shown_name(section, key));
        return true;
    });
    text = d.serialize();
    if (dropped == 0) return;
    const std::string described = storage_.describe();
    std::string line = "orbelune: " + (described.empty() ? std::string("the save") : described);
    line += " would pass its limit of " + std::to_string(store::kMaxSaveBytes) + " bytes: " +
            std::to_string(dropped) + (dropped == 1 ? " key" : " keys") +
            " the game does not use dropped to keep its progress (";
    for (std::size_t i = 0; i < named.size(); ++i) line += (i ? ", " : "") + named[i];
    if (dropped > named.size()) line += " and " + std::to_string(dropped - named.size()) + " more";
    line += ")";
    store::report(line);
}

void SaveFile::flush() {
    commit();
    storage_.flush();
}

SaveFile::Access::Access(SaveFile& owner) : owner_(&owner) { owner.doc(); }

SaveFile::Access::Access(Access&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), written_(std::exchange(other.written_, {})) {}

SaveFile::Access& SaveFile::Access::operator=(Access&& other) noexcept {
    if (this != &other) {
        close();
        owner_ = std::exchange(other.owner_, nullptr);
        written_ = std::exchange(other.written_, {});
    }
    return *this;
}

SaveFile::Access::~Access() { close(); }

double SaveFile::Access::read_encoded(std::string_view section, std::string_view key,
                                      std::string_view default_text) {
    if (const auto stored = owner_->doc().get(section, key))
        if (const auto v = decode_number(*stored)) return *v;
    return decode_number(default_text).value_or(0.0);
}

double SaveFile::Access::read_plain(std::string_view section, std::string_view key, double default_value) {
    if (const auto stored = owner_->doc().get(section, key))
        if (const auto v = parse_number(*stored)) return *v;
    return default_value;
}

void SaveFile::Access::note_write(std::string_view section, std::string_view key) {
    for (const Written& w : written_)
        if (w.section == section && w.key == key) return;
    const auto now = owner_->doc().get(section, key);
    written_.push_back(Written{std::string(section), std::string(key),
                               now ? std::optional<std::string>(std::string(*now)) : std::nullopt});
}

void SaveFile::Access::write_encoded(std::string_view section, std::string_view key, double value) {
    note_write(section, key);
    owner_->doc().set(section, key, encode_number(value));
}

void SaveFile::Access::write_plain(std::string_view section, std::string_view key, double value) {
    note_write(section, key);
    owner_->doc().set(section, key, number_text(value));
}

double SaveFile::Access::read(const SaveKey& k) {
    if (k.form == KeyForm::Plain) return read_plain(k.section, k.key, k.fallback);
    if (const auto stored = owner_->doc().get(k.section, k.key))
        if (const auto v = decode_number(*stored)) return *v;
    return k.fallback;
}

void SaveFile::Access::write(const SaveKey& k, double value) {
    if (k.form == KeyForm::Plain)
        write_plain(k.section, k.key, value);
    else
        write_encoded(k.section, k.key, value);
}

double SaveFile::Access::read(const SaveKeyFamily& family, int n) {
    const std::string key = family_key(n);
    return read(SaveKey{family.section, key, family.form, family.fallback});
}

void SaveFile::Access::write(const SaveKeyFamily& family, int n, double value) {
    const std::string key = family_key(n);
    write(SaveKey{family.section, key, family.form, family.fallback}, value);
}

double SaveFile::Access::raise(const SaveKey& k, double by) {
    const double value = read(k) + by;
    write(k, value);
    return value;
}

bool SaveFile::Access::is_unlocked(int animal) { return read(keys::kUnlocked, animal) == 1; }

void SaveFile::Access::unlock(int animal) { write(keys::kUnlocked, animal, 1); }

void SaveFile::Access::close() {
    if (!owner_) return;
    bool changed = false;
    for (const Written& w : written_)
        if (!w.before || owner_->doc().get(w.section, w.key) != std::string_view(*w.before)) changed = true;
    written_.clear();  // what is stored now is the starting point of later writes
    if (!changed) return;
    owner_->dirty_ = true;
    if (!owner_->batched_) owner_->commit();
}

}  // namespace orb::state
