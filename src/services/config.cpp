/*
 * Parses `key = value` text into a map of checked values and serves lookups from it. A fixed key
 * list decides what is accepted, and a per-key rule decides which values can stand for a key. The
 * constructor fills the map from the embedded text with its reports discarded; a later read_file
 * bounds and loads a deployment's file, then hands it to the same read, which overwrites the map
 * key by key. The lookups return views into that map, so a view must not be kept across a later
 * read that replaces its value.
 */
#include "services/config.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "platform/assets/assets.hpp"
#include "platform/services/games_service.hpp"

namespace orb::services {

namespace {

constexpr std::string_view kSite = "share_site";
constexpr std::string_view kAccount = "share_account";
constexpr std::string_view kPicture = "share_picture_";

// Builds the list that both accepts keys and finds missing ones, so a key added here is at once
// expected in each text read. It comes to 99 keys: 38 animals, 14 power levels, 1 for all powers,
// 14 pixel marks, 1 for sharing, 3 boards, the site, the account and 26 pictures.
std::vector<std::string> make_keys() {
    std::vector<std::string> k;
    for (int n = 1; n <= 38; ++n) k.push_back("logro_animal_" + std::to_string(n));
    // Levels start at 2; powers 1 to 3 go up to 5 and power 4 stops at 3, which gives 3 * 4 + 2 =
    // 14 keys.
    for (int power = 1; power <= 4; ++power)
        for (int level = 2; level <= (power == 4 ? 3 : 5); ++level)
            k.push_back("power" + std::to_string(power) + "_level" + std::to_string(level));
    k.emplace_back("powers_all_max");
    for (int n : {3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 27, 28, 29}) k.push_back("logro_pixeles_" + std::to_string(n));
    k.emplace_back("logro_compartir");
    for (const char* board : {"record_puntos", "record_partidas", "record_omni"}) k.emplace_back(board);
    k.emplace_back(kSite);
    k.emplace_back(kAccount);
    for (int n = 1; n <= kPictureLinks; ++n) k.push_back(std::string(kPicture) + std::to_string(n));
    return k;
}

// Returns a narrower view of the same characters, copying nothing. A carriage return is dropped at
// the end alone, so lines ending in CR LF read like those ending in LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool is_known(std::string_view key) {
    const auto& keys = config_keys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Printable ASCII without blanks: what an identifier or a link may hold.
bool plain_word(std::string_view v) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative numbers they miss the
    // lower bound, as positive ones the upper.
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// "http://" or "https://" and at least one more character; the rest is the caller's test.
std::string_view after_scheme(std::string_view v) {
    for (std::string_view scheme : {"https://", "http://"})
        if (v.substr(0, scheme.size()) == scheme) return v.substr(scheme.size());
    // No scheme and a scheme with nothing after it both come back empty, so callers need a single
    // test.
    return {};
}

// Why a value cannot stand for its key, or empty when it can.
std::string fault_of(std::string_view key, std::string_view v) {
    // The length is tested first, whatever the key, so the rules below work on at most 512 bytes.
    if (v.size() > kMaxConfigValueBytes) return "is longer than " + std::to_string(kMaxConfigValueBytes) + " bytes";
    if (key == kSite) {
        const std::string_view host = after_scheme(v);
        // A slash is not among the allowed characters, so a site with a path, or even a final
        // slash, is refused.
        const bool ok = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                   c == '-' || c == ':';
        });
        return ok ? "" : "is not a scheme and a host such as https://example.org";
    }
    if (key == kAccount) {
        const bool ok = !v.empty() && std::all_of(v.begin(), v.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        return ok ? "" : "is not an account name (letters, digits and '_', without the at sign)";
    }
    if (key.substr(0, kPicture.size()) == kPicture)
        return plain_word(v) && !after_scheme(v).empty() ? "" : "is not a web address without blanks";
    // Only what every games service keeps: an identifier the service would drop would leave
    // its achievement or leaderboard silently unreported.
    return plain_word(v) && platform::is_service_id(v)
               ? ""
               : "is not an identifier (1 to " + std::to_string(platform::kMaxServiceIdBytes) +
                     " printable characters, without blanks or quotes)";
}

// The value given for `key`, or empty.
std::string_view value_of(const std::map<std::string, std::string, std::less<>>& values, std::string_view key) {
    // The map's transparent comparison lets a view be looked up without building a string.
    const auto it = values.find(key);
    return it == values.end() ? std::string_view{} : std::string_view(it->second);
}

}  // namespace

const std::vector<std::string>& config_keys() {
    // Built on the first call and kept until the program ends, so the reference stays valid.
    static const std::vector<std::string> keys = make_keys();
    return keys;
}

bool is_identifier_key(std::string_view key) {
    return is_known(key) && key != kSite && key != kAccount && key.substr(0, kPicture.size()) != kPicture;
}

ServicesConfig::ServicesConfig() {
    if (const auto* t = assets::text("services_config")) {
        std::ostringstream ignored;
        read(t->body, "services_config.txt", ignored);
    }
}

std::string_view ServicesConfig::id(std::string_view key) const {
    // Keeps the site, account and picture values from being handed out as service identifiers.
    if (!is_identifier_key(key)) return {};
    return value_of(values_, key);
}

std::string_view ServicesConfig::site() const { return value_of(values_, kSite); }

std::string_view ServicesConfig::account() const { return value_of(values_, kAccount); }

std::string_view ServicesConfig::picture(int animal) const {
    if (animal < 1 || animal > kPictureLinks) animal = 1;
    // The joined key is a temporary used for the lookup alone; the view returned points into the
    // map.
    return value_of(values_, std::string(kPicture) + std::to_string(animal));
}

int ServicesConfig::read(std::string_view text, std::string_view name, std::ostream& err) {
    int faults = 0;
    auto report = [&](int line, const std::string& what) {
        // Faults past the limit are still counted, for the closing line and the return value.
        if (++faults > kShownFaults) return;
        err << "orbelune: " << name;
        if (line > 0) err << ':' << line;
        err << ": " << what << "\n";
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::map<std::string, int, std::less<>> given;  // key -> its line
    int line_no = 0;
    while (!text.empty()) {
        // Blank, comment and refused lines count too, so the numbers match what an editor shows.
        ++line_no;
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without a newline is still read; emptying the view then ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (raw.size() > kMaxConfigLineBytes) {
            report(line_no, "longer than " + std::to_string(kMaxConfigLineBytes) + " bytes; ignored");
            continue;
        }
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        // Splits at the first equals sign, so a picture link ending in `?a=b` keeps its own.
        const std::size_t eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(eq + 1));
        // An empty value is a fault, so `share_account =` cannot blank a value already held.
        if (key.empty() || value.empty()) {
            report(line_no, "not a 'key = value' line; ignored");
            continue;
        }
        if (!is_known(key)) {
            report(line_no, "unknown key '" + std::string(key) + "'; ignored");
            continue;
        }
        if (const std::string why = fault_of(key, value); !why.empty()) {
            report(line_no, "the value of '" + std::string(key) + "' " + why + "; the built-in value is kept");
            given.emplace(std::string(key), line_no);  // given, though refused: not reported missing
            continue;
        }
        if (const auto it = given.find(key); it != given.end())
            report(line_no, "'" + std::string(key) + "' was given already at line " + std::to_string(it->second) +
                                "; this later value is used");
        given[std::string(key)] = line_no;
        values_[std::string(key)] = std::string(value);
    }
    // All absent keys together make one fault: a text with a single valid entry names the other 98
    // and returns 1.
    std::string missing;
    int missing_count = 0;
    for (const std::string& k : config_keys()) {
        if (given.count(k)) continue;
        missing += (missing.empty() ? "" : ", ") + k;
        ++missing_count;
    }
    if (missing_count > 0)
        report(0, "no value for " + std::to_string(missing_count) + (missing_count == 1 ? " key (" : " keys (") +
                      missing + "); the built-in values are used for them");
    // With 13 faults, ten are printed, this line says 3 more, and 13 is returned.
    if (faults > kShownFaults)
        err << "orbelune: " << name << ": " << faults - kShownFaults << " more "
            << (faults - kShownFaults == 1 ? "fault" : "faults")
            << " not shown; the built-in values are kept for what they refused\n";
    return faults;
}

int ServicesConfig::read_file(const std::string& path, std::ostream& err) {
    auto cannot = [&](const std::string& why) {
        err << "orbelune: --services-config: cannot read '" << path << "': " << why << "; the built-in values are used\n";
        return 1;
    };
    // A folder opens as a stream on some systems and reads as nothing, and a FIFO or a device
    // could block or never end: only a regular file is read.
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::directory) return cannot("it is a folder");
    // A path that is absent or whose status cannot be had goes on to fopen, whose errno gives the
    // reason to report.
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found &&
        type != std::filesystem::file_type::none)
        return cannot("it is not a regular file");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return cannot(std::strerror(errno));
    // One byte past the bound tells a file of the largest size from a larger one.
    std::string text(kMaxConfigBytes + 1, '\0');
    const std::size_t n = std::fread(text.data(), 1, text.size(), f);
    // Taken before fclose, which may change errno.
    const int read_error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (read_error != 0) return cannot(std::strerror(read_error));
    // Refused before parsing, so an oversized file changes no value: 65536 bytes pass, 65537 do
    // not.
    if (n > kMaxConfigBytes)
        return cannot("it is larger than " + std::to_string(kMaxConfigBytes) + " bytes, the most a configuration holds");
    // Cuts off the unused zero bytes, which would otherwise be parsed as a last line.
    text.resize(n);
    return read(text, path, err);
}

}  // namespace orb::services
