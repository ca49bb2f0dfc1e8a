/*
 * Reads the catalogue's text into two ordered lists and finds entries in them by identifier. A
 * line passes through trimming, splitting and checks in parse, and ends as an entry, as a note in
 * problems, or skipped as blank or comment. The shared catalogue is parsed on first use and kept
 * for the rest of the run. Lookups return pointers into the lists, so these hold only while the
 * lists stay unchanged.
 */
#include "platform/services/service_catalogue.hpp"

#include "platform/assets/assets.hpp"

namespace orb::platform {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Keeps empty fields: "a|b|" gives "a", "b" and "". There is at least one field even for an empty
// line, so parse may read f[0] unchecked. The views point into the caller's text.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> out;
    while (true) {
        const auto bar = line.find('|');
        out.push_back(trim(line.substr(0, bar)));
        if (bar == std::string_view::npos) return out;
        line.remove_prefix(bar + 1);
    }
}

const CatalogueEntry* find(const std::vector<CatalogueEntry>& v, std::string_view id) {
    for (const CatalogueEntry& e : v)
        if (e.id == id) return &e;
    return nullptr;
}

}  // namespace

ServiceCatalogue ServiceCatalogue::parse(std::string_view text) {
    ServiceCatalogue c;
    // A UTF-8 byte order mark would otherwise stick to the first word and make the first line
    // unreadable.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineno = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Counted before blank lines and comments are skipped, so a problem names the line's true
        // place in the text.
        ++lineno;
        if (line.empty() || line.front() == '#') continue;
        auto problem = [&](const std::string& why) { c.problems.push_back("line " + std::to_string(lineno) + ": " + why); };
        const std::vector<std::string_view> f = fields_of(line);
        const bool achievement = f[0] == "achievement", leaderboard = f[0] == "leaderboard";
        if (!achievement && !leaderboard) {
            problem("expected 'achievement' or 'leaderboard' first");
            continue;
        }
        const std::size_t want = achievement ? 6 : 4;
        if (f.size() != want) {
            problem(std::string(f[0]) + " takes " + std::to_string(want) + " fields split by '|', not " +
                    std::to_string(f.size()));
            continue;
        }
        bool blank = false;
        for (std::string_view v : f) blank = blank || v.empty();
        if (blank) {
            problem("a field is empty");
            continue;
        }
        auto& list = achievement ? c.achievements : c.leaderboards;
        // An identifier is unique across both lists together; the first line to use it wins.
        if (find(c.achievements, f[1]) || find(c.leaderboards, f[1])) {
            problem("'" + std::string(f[1]) + "' is already in the catalogue");
            continue;
        }
        CatalogueEntry e;
        e.id = f[1];
        e.name_es = f[2];
        if (achievement) {
            e.description_es = f[3];
            e.name_en = f[4];
            e.description_en = f[5];
        } else {
            e.name_en = f[3];
        }
        list.push_back(std::move(e));
    }
    return c;
}

const ServiceCatalogue& ServiceCatalogue::built_in() {
    // Static, so references to it and pointers to its entries stay good until the program ends.
    static const ServiceCatalogue c = [] {
        const assets::Text* t = assets::text("services_catalogue");
        return t ? parse(t->body) : ServiceCatalogue{};
    }();
    return c;
}

const CatalogueEntry* ServiceCatalogue::achievement(std::string_view id) const { return find(achievements, id); }
const CatalogueEntry* ServiceCatalogue::leaderboard(std::string_view id) const { return find(leaderboards, id); }

}  // namespace orb::platform
