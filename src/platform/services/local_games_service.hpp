// A games service of our own for the desktop and browser builds, standing in for a phone's:
// always available, a local profile that signs in, unlocked achievements with their date,
// posted progress, and for each leaderboard the best ten submissions with their date. It
// has its own views (achievements, leaderboards) and a banner for a new unlock, drawn with
// the platform's canvas; the frontend shows them (app/games_overlay.hpp).
//
// Its records live in a storage of their own, never in the game's save: a file beside the
// save on the desktop, a local-storage key of its own in the browser. Every change replaces
// the whole text at once through the store (an atomic replacement, as the save's). Reading
// never fails: what cannot be read counts as absent, the rest is kept, and a damaged text
// is written back clean at once, said in one message. Sections and keys that are no one's
// here (a later version's, say) are kept and written back after the service's own. Sizes
// are bounded: room for every identifier of the catalogue and kExtraIds others, kTopSize
// scores a leaderboard, identifiers of at most kMaxIdBytes bytes, a text of at most
// kMaxFileBytes; larger input is ignored. A text that cannot be read, or is larger, is left
// as it is: the session's records are then kept in memory only.
//
// The text, an INI document:
//   [profile]       signed_in="1"
//   [achievements]  N="<date> <identifier>"            unlocked
//   [progress]      N="<percent> <date> <identifier>"  the highest posted, and when
//   [scores]        N="<value> <date> <identifier>"    the leaderboards' best, best first
// Dates are seconds since 1970-01-01 00:00 on the clock the service is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/render/canvas.hpp"
#include "platform/services/games_service.hpp"
#include "platform/services/service_catalogue.hpp"
#include "platform/store/storage.hpp"

namespace orb::platform {

class LocalGamesService final : public GamesService {
public:
    // Seconds since 1970-01-01 00:00 of the date to write down; injected so tests are exact.
    using Clock = std::function<std::int64_t()>;

    static constexpr std::size_t kTopSize = 10;
    static constexpr std::size_t kExtraIds = 32;
    static constexpr std::size_t kMaxIdBytes = kMaxServiceIdBytes;
    // The largest text read. Everything the service writes of its own, with every identifier
    // at its longest and every leaderboard full, is under 100 KB (the catalogue's real
    // identifiers make a few KB); the sections of no one's are kept up to kMaxForeignBytes,
    // so what it writes always fits what it reads.
    static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 10;
    static constexpr std::size_t kMaxForeignBytes = kMaxFileBytes / 2;
    static constexpr int kBannerFrames = 120;      // about 2 s at 60 frames a second
    static constexpr std::size_t kBannerQueue = 8;  // unlocks waiting for their banner

    LocalGamesService(store::Storage& storage, Clock clock,
                      const ServiceCatalogue& catalogue = ServiceCatalogue::built_in());

    // --- The games service ---
    bool available() override { return true; }
    std::string sign_in_state() override { return signed_in_ ? "true" : "false"; }
    void sign_in() override;
    void show_achievements() override { open(View::Achievements); }
    void show_leaderboards() override { open(View::Leaderboards); }
    void unlock_achievement(std::string_view id) override;
    void post_achievement(std::string_view id, double percent) override;
    void submit_score(std::string_view leaderboard_id, double value, std::string_view tag) override;

    // While on, a sign-in attempt fails and leaves the profile signed out (for tests).
    void set_sign_in_fails(bool on) { sign_in_fails_ = on; }

    // --- The records ---
    struct Score {
        double value = 0;
        std::int64_t date = 0;
        friend bool operator==(const Score&, const Score&) = default;
    };
    bool signed_in() const { return signed_in_; }
    // When the achievement was earned (unlocked, or its progress reached 100), if it was.
    std::optional<std::int64_t> earned(std::string_view id) const;
    std::optional<double> progress(std::string_view id) const;
    // The leaderboard's best, best first (at most kTopSize).
    std::vector<Score> top(std::string_view leaderboard_id) const;
    // Every identifier with a record, in the order first recorded.
    std::vector<std::string> achievement_ids() const;
    std::vector<std::string> leaderboard_ids() const;
    // Puts the last replacement on durable storage (the frontends call it with the save's).
    void flush() { storage_.flush(); }

    // --- The views and the banner (service_views.cpp) ---
    enum class View { None, Achievements, Leaderboards };
    View view() const { return view_; }
    // The language of the texts the service shows; the frontend follows the game's.
    void set_language(ServiceLanguage l) { language_ = l; }
    ServiceLanguage language() const { return language_; }
    // One input event while a view is open: the back key or the close control close it, a
    // drag scrolls it.
    void view_input(const engine::InputEvent& ev);
    void close_view();
    // How far the open view is scrolled, and how far it can be, in view units.
    double scroll() const { return scroll_; }
    double max_scroll() const;
    void draw_view(render::Canvas& canvas) const;

    // One frame passes for the banner.
    void tick();
    // The achievement the banner shows now, if any.
    std::optional<std::string> banner() const;
    void draw_banner(render::Canvas& canvas) const;

    // Where the close control of a view is (a square, view units), for the frontends' tests.
    static constexpr double kCloseX = 432, kCloseY = 52, kCloseHalf = 34;
    // The banner's gold frame at rest, in view units. It comes down at the top middle, as a
    // phone's does, and stays clear of the top corners, where the main menu has its sign-in
    // and exit buttons: the first menu earns an achievement, and its banner must not hide
    // them. Its texts start right of the medal and are cut short with "..." past
    // kBannerTextWidth (the catalogue's names all fit whole).
    static constexpr double kBannerLeft = 96, kBannerRight = 384, kBannerTop = 8, kBannerHeight = 74;
    static constexpr double kBannerTextX = kBannerLeft + 46;
    static constexpr double kBannerTextWidth = kBannerRight - 8 - kBannerTextX;

    // Dates as the views write them: "24 dic 2026" / "24 Dec 2026".
    static std::string format_date(std::int64_t seconds, ServiceLanguage l);
    // The service's text as it stands (what the storage holds after the last change).
    std::string serialize() const;

private:
    struct Achievement {
        std::string id;
        std::optional<std::int64_t> unlocked;  // date
        double percent = 0;
        std::int64_t percent_date = 0;
    };
    struct Board {
        std::string id;
        std::vector<Score> top;
    };
    struct Row;  // one line of a view's layout (service_views.cpp)
    struct Foreign {  // a key of no one's here, kept as it was read
        std::string section, key, value;
    };

    void load();
    void save();
    // The storage as the messages name it.
    std::string file_name() const;
    bool admit(std::string_view id, std::size_t unknown_count, bool known) const;
    Achievement* find_or_add_achievement(std::string_view id);
    Board* find_or_add_board(std::string_view id);
    const Achievement* find_achievement(std::string_view id) const;
    const Board* find_board(std::string_view id) const;
    void announce(const std::string& id);
    void open(View v);
    std::vector<Row> layout() const;
    double content_height() const;

    store::Storage& storage_;
    Clock clock_;
    const ServiceCatalogue& catalogue_;
    bool signed_in_ = false;
    bool sign_in_fails_ = false;
    std::vector<Achievement> achievements_;
    std::vector<Board> boards_;
    std::vector<Foreign> foreign_;
    bool keep_file_ = false;  // the stored text could not be read: never replaced

    View view_ = View::None;
    ServiceLanguage language_ = ServiceLanguage::English;
    double scroll_ = 0;
    bool dragging_ = false;
    double drag_y_ = 0, drag_scroll_ = 0;
    bool close_pressed_ = false;

    std::deque<std::string> banners_;  // the front one is showing
    int banner_age_ = 0;                // frames the front one has shown
};

}  // namespace orb::platform
