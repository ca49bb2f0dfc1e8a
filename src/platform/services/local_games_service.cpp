#include "platform/services/local_games_service.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/store/ini.hpp"

namespace orb::platform {

namespace {

// These names are part of the saved format: load() drops entries under any other section, so
// renaming one discards the records already stored there.
constexpr std::string_view kProfile = "profile", kAchievements = "achievements", kProgress = "progress",
                           kScores = "scores";

// An identifier the file can hold.
bool storable(std::string_view id) { return is_service_id(id); }

// Text as a person or a program writes it: no control bytes but the tab.
bool textual(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return (c < 0x20 && c != '\t') || c == 0x7F;
    });
}

std::string number_text(double v) {
    char buf[32];
    // 17 significant digits read back as the same double.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

// Takes the first blank-separated word off `rest`.
std::string_view word(std::string_view& rest) {
    const auto blank = rest.find(' ');
    // Without a blank this is the whole text and `rest` becomes empty. Two blanks in a row give an
    // empty word, which both number readers refuse.
    const std::string_view w = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    return w;
}

bool read_int(std::string_view s, std::int64_t& out) {
    if (s.empty()) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word must be a number, so "12x" fails, as do overflow and negatives. `out` may
    // already be written when the answer is false.
    return ec == std::errc{} && p == s.data() + s.size() && out >= 0;
}

bool read_double(std::string_view s, double& out) {
    if (s.empty()) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts "inf" and "nan", which would upset the ordering of scores, hence the
    // finite check.
    return ec == std::errc{} && p == s.data() + s.size() && std::isfinite(out);
}

// Where a new score goes among `top` (best first): after every score at least as good, so
// of two equal scores the earlier stays ahead.
std::size_t rank_of(const std::vector<LocalGamesService::Score>& top, double value) {
    // With 90, 70, 70, 50 a new 70 gets index 3. A value no better than the last gets top.size().
    std::size_t i = 0;
    while (i < top.size() && top[i].value >= value) ++i;
    return i;
}

}  // namespace

LocalGamesService::LocalGamesService(store::Storage& storage, Clock clock, const ServiceCatalogue& catalogue)
    : storage_(storage), clock_(std::move(clock)), catalogue_(catalogue) {
    // Runs in the body because it needs both the storage and the catalogue in place, and it may
    // write as well as read.
    load();
}

// --- Finding and admitting records -------------------------------------------------------

bool LocalGamesService::admit(std::string_view id, std::size_t unknown_count, bool known) const {
    // Identifiers in the catalogue escape the count limit but must still be storable.
    return storable(id) && (known || unknown_count < kExtraIds);
}

const LocalGamesService::Achievement* LocalGamesService::find_achievement(std::string_view id) const {
    for (const Achievement& a : achievements_)
        if (a.id == id) return &a;
    return nullptr;
}

const LocalGamesService::Board* LocalGamesService::find_board(std::string_view id) const {
    for (const Board& b : boards_)
        if (b.id == id) return &b;
    return nullptr;
}

// Returns nullptr when a new identifier is refused; one already held is found whatever the limit.
// Use the pointer before the next add, since it points into the list.
LocalGamesService::Achievement* LocalGamesService::find_or_add_achievement(std::string_view id) {
    for (Achievement& a : achievements_)
        if (a.id == id) return &a;
    std::size_t unknown = 0;
    for (const Achievement& a : achievements_) unknown += catalogue_.achievement(a.id) == nullptr;
    if (!admit(id, unknown, catalogue_.achievement(id) != nullptr)) return nullptr;
    // An empty record produces no line in serialize() until the caller fills it.
    achievements_.push_back(Achievement{std::string(id), std::nullopt, 0, 0});
    return &achievements_.back();
}

LocalGamesService::Board* LocalGamesService::find_or_add_board(std::string_view id) {
    for (Board& b : boards_)
        if (b.id == id) return &b;
    std::size_t unknown = 0;
    for (const Board& b : boards_) unknown += catalogue_.leaderboard(b.id) == nullptr;
    if (!admit(id, unknown, catalogue_.leaderboard(id) != nullptr)) return nullptr;
    boards_.push_back(Board{std::string(id), {}});
    return &boards_.back();
}

// --- The calls ---------------------------------------------------------------------------

void LocalGamesService::sign_in() {
    // With sign_in_fails_ set, a call also ends an existing sign-in.
    const bool now = !sign_in_fails_;
    if (now == signed_in_) return;
    signed_in_ = now;
    save();
}

void LocalGamesService::unlock_achievement(std::string_view id) {
    Achievement* a = find_or_add_achievement(id);
    if (!a || a->unlocked) return;  // the first unlock is the one that counts
    // Progress that had reached 100 was announced then, so the unlock is recorded without a second
    // banner.
    const bool was_earned = a->percent >= 100;
    a->unlocked = clock_();
    save();
    if (!was_earned) announce(a->id);
}

void LocalGamesService::post_achievement(std::string_view id, double percent) {
    if (!std::isfinite(percent) || percent <= 0) return;
    percent = std::min(percent, 100.0);
    // Looked up without adding, so repeated or lower progress neither saves nor moves the date:
    // after 40, another 40 changes nothing.
    const Achievement* known = find_achievement(id);
    if (known && known->percent >= percent) return;  // progress never goes back
    Achievement* a = find_or_add_achievement(id);
    if (!a) return;
    // Must be read before percent is overwritten, or the step to 100 would look already earned.
    const bool was_earned = a->unlocked || a->percent >= 100;
    a->percent = percent;
    a->percent_date = clock_();
    save();
    if (!was_earned && percent >= 100) announce(a->id);
}

void LocalGamesService::submit_score(std::string_view id, double value, std::string_view) {
    if (!std::isfinite(value)) return;
    const Board* known = find_board(id);
    // On a full list even a tie with the last score ranks at kTopSize and is turned away.
    if (known && rank_of(known->top, value) >= kTopSize) return;  // not among the best: nothing changes
    Board* b = find_or_add_board(id);
    if (!b) return;
    const std::size_t at = rank_of(b->top, value);
    b->top.insert(b->top.begin() + static_cast<std::ptrdiff_t>(at), Score{value, clock_()});
    // The insertion can leave one score too many; the cut drops the lowest.
    if (b->top.size() > kTopSize) b->top.resize(kTopSize);
    save();
}

// --- Reading the records -----------------------------------------------------------------

std::optional<std::int64_t> LocalGamesService::earned(std::string_view id) const {
    const Achievement* a = find_achievement(id);
    if (!a) return std::nullopt;
    // Both routes count as earning, and the earlier wins: 100 percent at 500 and an unlock at 800
    // give 500.
    if (a->unlocked && a->percent >= 100) return std::min(*a->unlocked, a->percent_date);
    if (a->unlocked) return a->unlocked;
    if (a->percent >= 100) return a->percent_date;
    return std::nullopt;
}

std::optional<double> LocalGamesService::progress(std::string_view id) const {
    const Achievement* a = find_achievement(id);
    if (!a || a->percent <= 0) return std::nullopt;
    return a->percent;
}

std::vector<LocalGamesService::Score> LocalGamesService::top(std::string_view id) const {
    const Board* b = find_board(id);
    return b ? b->top : std::vector<Score>{};
}

std::vector<std::string> LocalGamesService::achievement_ids() const {
    std::vector<std::string> out;
    for (const Achievement& a : achievements_) out.push_back(a.id);
    return out;
}

std::vector<std::string> LocalGamesService::leaderboard_ids() const {
    std::vector<std::string> out;
    for (const Board& b : boards_) out.push_back(b.id);
    return out;
}

// --- The banner --------------------------------------------------------------------------

void LocalGamesService::announce(const std::string& id) {
    // A burst of unlocks beyond the queue shows its first ones; the rest are still kept.
    if (banners_.size() < kBannerQueue) banners_.push_back(id);
}

void LocalGamesService::tick() {
    if (banners_.empty()) return;
    // The age belongs to the front banner alone, so each one gets kBannerFrames ticks.
    if (++banner_age_ >= kBannerFrames) {
        banners_.pop_front();
        banner_age_ = 0;
    }
}

std::optional<std::string> LocalGamesService::banner() const {
    if (banners_.empty()) return std::nullopt;
    return banners_.front();
}

// --- The text ----------------------------------------------------------------------------

std::string LocalGamesService::serialize() const {
    store::IniDocument doc;
    doc.set(kProfile, "signed_in", signed_in_ ? "1" : "0");
    int n = 0, p = 0, s = 0;
    for (const Achievement& a : achievements_) {
        if (a.unlocked) doc.set(kAchievements, std::to_string(++n), std::to_string(*a.unlocked) + " " + a.id);
        if (a.percent > 0)
            doc.set(kProgress, std::to_string(++p),
                    number_text(a.percent) + " " + std::to_string(a.percent_date) + " " + a.id);
    }
    for (const Board& b : boards_)
        for (const Score& sc : b.top)
            doc.set(kScores, std::to_string(++s), number_text(sc.value) + " " + std::to_string(sc.date) + " " + b.id);
    for (const Foreign& f : foreign_) doc.set(f.section, f.key, f.value);
    return doc.serialize();
}

void LocalGamesService::save() {
    if (!keep_file_) storage_.replace(serialize());
}

std::string LocalGamesService::file_name() const {
    const std::string named = storage_.describe();
    return named.empty() ? std::string("the games service's records") : named;
}

void LocalGamesService::load() {
    const store::Loaded loaded = storage_.load();
    if (loaded.status == store::Loaded::Status::Missing) return;  // nothing yet
    // Not ours to touch: the storage has said why it cannot be read.
    keep_file_ = loaded.status != store::Loaded::Status::Ok;
    if (keep_file_) return;
    if (loaded.text.size() > kMaxFileBytes) {
        // Storages that read without a bound (the browser's) are held to the file's.
        keep_file_ = true;
        store::report("orbelune: cannot read " + file_name() + ": it is larger than " + std::to_string(kMaxFileBytes) +
                      " bytes, the most it may hold; the game plays on without writing it and leaves it as it is");
        return;
    }
    const store::IniDocument doc = store::IniDocument::parse(loaded.text);
    std::size_t dropped = 0;  // entries that could not be kept
    bool reordered = false;
    std::size_t foreign_bytes = 0;

    if (const auto v = doc.get(kProfile, "signed_in")) {
        if (*v == "1") signed_in_ = true;
        else if (*v != "0") ++dropped;
    }
    doc.each([&](std::string_view section, std::string_view key, std::string_view value) {
        const bool ours = section == kAchievements || section == kProgress || section == kScores ||
                          (section == kProfile && key == "signed_in");
        if (!ours) {
            // A later version writes text under headers of its own: keys outside any section,
            // or with control bytes, are damage. The rest is kept while it fits beside the
            // most the service's own records can take.
            foreign_bytes += section.size() + key.size() + value.size() + 8;
            if (section.empty() || !textual(section) || !textual(key) || !textual(value) ||
                foreign_bytes > kMaxForeignBytes)
                ++dropped;
            else
                foreign_.push_back(Foreign{std::string(section), std::string(key), std::string(value)});
            return;
        }
        if (section == kProfile) return;
        std::string_view rest = value;
        double number = 0;
        std::int64_t date = 0;
        const bool with_number = section != kAchievements;
        if (with_number && !read_double(word(rest), number)) {
            ++dropped;
            return;
        }
        if (!read_int(word(rest), date) || !storable(rest)) {
            ++dropped;
            return;
        }
        if (section == kAchievements) {
            Achievement* a = find_or_add_achievement(rest);
            if (!a || a->unlocked) {
                ++dropped;
                return;
            }
            a->unlocked = date;
        } else if (section == kProgress) {
            Achievement* a = number > 0 && number <= 100 ? find_or_add_achievement(rest) : nullptr;
            if (!a || a->percent > 0) {
                ++dropped;
                return;
            }
            a->percent = number;
            a->percent_date = date;
        } else {
            Board* b = find_or_add_board(rest);
            if (!b) {
                ++dropped;
                return;
            }
            b->top.push_back(Score{number, date});
        }
    });
    // A hand-edited list may be out of order: best first. Equal scores keep their order in
    // the file, which is the order they were ranked in (a clock put back can date a later
    // one earlier).
    for (Board& b : boards_) {
        const std::vector<Score> read = b.top;
        std::stable_sort(b.top.begin(), b.top.end(), [](const Score& x, const Score& y) { return x.value > y.value; });
        if (b.top.size() > kTopSize) {
            dropped += b.top.size() - kTopSize;
            b.top.resize(kTopSize);
        }
        reordered = reordered || b.top != read;
    }
    // The damage is dropped from the file at once, by the same atomic replacement as any
    // change, and said once: the clean text needs no second repair.
    if (dropped == 0 && !reordered) return;
    store::report("orbelune: " + file_name() + ": damaged; written anew with what could be read (" +
                  (dropped > 0 ? std::to_string(dropped) + (dropped == 1 ? " entry" : " entries") + " dropped"
                               : std::string("its scores put in order")) +
                  ")");
    save();
}

}  // namespace orb::platform
