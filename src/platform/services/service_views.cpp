// The local games service's own views and its unlock banner, drawn in the game's style: the
// night sky, the game's fonts, white text with a dark shadow, gold for what was earned.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/services/local_games_service.hpp"

namespace orb::platform {

namespace {

using render::Align;
using render::Color;

constexpr Color kSky = Color::hex(0x02244C);
constexpr Color kBand = Color::hex(0x0B1A3A);
constexpr Color kEdge = Color::hex(0x4C4CF6);
constexpr Color kWhite = Color::hex(0xFFFFFF);
constexpr Color kGold = Color::hex(0xEBED84);
constexpr Color kSoft = Color::hex(0xB7C4E8);  // descriptions
constexpr Color kDim = Color::hex(0x8A90A8);   // what is not earned yet
constexpr Color kDimmer = Color::hex(0x6A7290);
constexpr Color kRule = Color::hex(0x0F3566);

constexpr double kHeader = 112;  // the title band; the list scrolls under it
constexpr double kTextX = 96;
// With the text starting at 96 and a margin of 24 on the right, 480 - 96 - 24 leaves 360 for a
// wrapped line.
constexpr double kTextWidth = 480 - kTextX - 24;
// layout() adds these up into row heights and draw_view() steps by the same values, so a change
// here moves both together; the bare 14, 6 and 12 around them are repeated by hand in the two
// methods.
constexpr double kNameHeight = 24, kLineHeight = 28;
constexpr double kBoardTitle = 64, kScoreRow = 44, kBoardGap = 20;

// Hands back one of its two arguments as a view, so the text behind both must outlive the use; the
// callers here pass literals.
std::string_view tr(ServiceLanguage l, std::string_view es, std::string_view en) {
    return l == ServiceLanguage::Spanish ? es : en;
}

// Whole values print without a fraction or exponent, others with up to ten significant digits:
// 1500.0 gives "1500", 0.1 + 0.2 gives "0.3".
std::string value_text(double v) {
    char buf[32];
    // The size test comes first and guards the cast: a double outside the range of long long has
    // no defined conversion. NaN and the infinities fail it too and take the floating-point
    // branch.
    const auto [end, ec] = std::abs(v) < 1e15 && v == std::floor(v)
                               ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v))
                               : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10);
    return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}

// Greedy word wrap to the width of the text column.
std::vector<std::string> wrap(std::string_view role, std::string_view text, double width) {
    std::vector<std::string> lines;
    std::string line;
    while (!text.empty()) {
        const auto blank = text.find(' ');
        const std::string_view w = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
        const std::string tried = line.empty() ? std::string(w) : line + " " + std::string(w);
        // A word is only pushed to a new line when the current one already holds something, so a
        // single word wider than the column gets a line to itself and sticks out rather than
        // looping or being cut.
        if (!line.empty() && render::Canvas::measure_text(role, tried).width > width) {
            lines.push_back(line);
            line = std::string(w);
        } else {
            line = tried;
        }
    }
    // The loop stores a line only when the next word overflows it, so the last one is still
    // pending here. An empty text yields no lines at all, and layout() then gives the description
    // no height.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The text whole when it fits `width`, else cut after a whole character and ended with "...".
std::string fitted(std::string_view role, std::string_view text, double width) {
    if (render::Canvas::measure_text(role, text).width <= width) return std::string(text);
    std::string_view kept = text;
    // Each round drops one character and measures again with the dots included, since they take
    // width too. When not even one character fits beside them, the result is the dots alone,
    // whatever their width.
    while (!kept.empty()) {
        // Off goes the last character: its continuation bytes, then its first byte.
        for (bool first = false; !kept.empty() && !first;) {
            // UTF-8 continuation bytes have the form 10xxxxxx. For "ú" (C3 BA) the loop removes
            // BA, sees it is a continuation, removes C3 and stops, so no half character is left
            // before the dots.
            first = (static_cast<unsigned char>(kept.back()) & 0xC0) != 0x80;
            kept.remove_suffix(1);
        }
        const std::string tried = std::string(kept) + "...";
        if (render::Canvas::measure_text(role, tried).width <= width) return tried;
    }
    return "...";
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void civil(std::int64_t days, std::int64_t& y, int& m, int& d) {
    // Shifts the count to start at 0000-03-01. With years beginning in March the leap day comes
    // last, so month lengths follow one formula. Day 0 becomes 719468: era 4, day 135080 of the
    // era, year 369 of it, day 306 of that year, which comes out as 1 January 1970.
    days += 719468;
    // An era is 400 years, 146097 days. Integer division truncates toward zero, so a negative
    // count is lowered first to round down; that keeps doe within 0..146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March = 0, so 0..9 are March to December and 10 and 11 are January and
    // February.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began the March before, so they belong to the next
    // civil year.
    y = yoe + era * 400 + (m <= 2);
}

}  // namespace

// One item of the open view as layout() places it. The kind says which fields count: lines are
// filled for achievements, rank and score for scores, and id holds the achievement or leaderboard
// in every kind.
struct LocalGamesService::Row {
    enum class Kind { Achievement, BoardTitle, Score, Empty };
    Kind kind = Kind::Achievement;
    std::string id;
    int rank = 0;
    Score score;
    std::vector<std::string> lines;  // the description, wrapped
    double y = 0, height = 0;        // in the list, from its top
};

// The day is taken in UTC, with no time zone applied: 86400 gives "2 Jan 1970" in English.
std::string LocalGamesService::format_date(std::int64_t seconds, ServiceLanguage l) {
    static constexpr std::array<std::string_view, 12> kEs{"ene", "feb", "mar", "abr", "may", "jun",
                                                          "jul", "ago", "sep", "oct", "nov", "dic"};
    static constexpr std::array<std::string_view, 12> kEn{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::int64_t y = 0;
    int m = 1, d = 1;
    // Rounds down for times before 1970 as well: -1 becomes (-1 - 86399) / 86400 = -1, the last
    // day of 1969, where plain division would give day 0.
    civil(seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400, y, m, d);
    const auto& months = l == ServiceLanguage::Spanish ? kEs : kEn;
    return std::to_string(d) + " " + std::string(months[static_cast<std::size_t>(m - 1)]) + " " + std::to_string(y);
}

// Builds the rows afresh on each call from the catalogue, the recorded results and the language;
// nothing is cached, so heights follow an unlock or a new score at once. Positions start at
// kHeader, which makes a row's y its place on the canvas while scroll_ is 0.
std::vector<LocalGamesService::Row> LocalGamesService::layout() const {
    std::vector<Row> rows;
    double y = kHeader;
    auto add = [&](Row r) {
        r.y = y;
        y += r.height;
        rows.push_back(std::move(r));
    };
    if (view_ == View::Achievements) {
        std::vector<std::string> ids;
        for (const CatalogueEntry& e : catalogue_.achievements) ids.push_back(e.id);
        // Identifiers the catalogue lacks follow its own entries, so a recorded achievement still
        // gets a row; draw_view() shows the bare identifier as its name.
        for (const Achievement& a : achievements_)
            if (!catalogue_.achievement(a.id)) ids.push_back(a.id);
        for (const std::string& id : ids) {
            Row r;
            r.id = id;
            const CatalogueEntry* e = catalogue_.achievement(id);
            if (e) r.lines = wrap("fuente_4", e->description(language_), kTextWidth);
            // Has to match what draw_view() stacks in the row: name, description lines, then a
            // date line if earned. Two description lines and a date make 14 + 24 + 6 + 56 + 28 +
            // 12 = 140.
            r.height = 14 + kNameHeight + 6 + kLineHeight * static_cast<double>(r.lines.size()) +
                       (earned(id) ? kLineHeight : 0) + 12;
            add(std::move(r));
        }
    } else if (view_ == View::Leaderboards) {
        std::vector<std::string> ids;
        for (const CatalogueEntry& e : catalogue_.leaderboards) ids.push_back(e.id);
        for (const Board& b : boards_)
            if (!catalogue_.leaderboard(b.id)) ids.push_back(b.id);
        for (const std::string& id : ids) {
            Row title;
            title.kind = Row::Kind::BoardTitle;
            title.id = id;
            title.height = kBoardTitle;
            add(std::move(title));
            const std::vector<Score> best = top(id);
            for (std::size_t i = 0; i < best.size(); ++i) {
                Row r;
                r.kind = Row::Kind::Score;
                r.id = id;
                // The rank is just the position in what top() returned, so equal scores still get
                // different ranks.
                r.rank = static_cast<int>(i + 1);
                r.score = best[i];
                r.height = kScoreRow;
                add(std::move(r));
            }
            if (best.empty()) {
                Row r;
                r.kind = Row::Kind::Empty;
                r.id = id;
                r.height = kScoreRow;
                add(std::move(r));
            }
            // The gap belongs to no row. After the last board it is therefore missing from the
            // rows' extent, and content_height() adds it back.
            y += kBoardGap;
        }
    }
    return rows;
}

double LocalGamesService::content_height() const {
    const std::vector<Row> rows = layout();
    // Takes the start offset off again and leaves one kBoardGap free below the last row, in both
    // views. One board without scores gives 176 + 44 - 112 + 20 = 128.
    return rows.empty() ? 0 : rows.back().y + rows.back().height - kHeader + kBoardGap;
}

double LocalGamesService::max_scroll() const {
    // Only the part below the title band shows the list. The floor of 0 also keeps the bounds in
    // view_input() in order, as std::clamp requires.
    return std::max(0.0, content_height() - (render::Canvas::kHeight - kHeader));
}

// Both opening and closing pass through here, so a drag or a press on the close control cannot
// carry over into the next view. drag_y_ and drag_scroll_ need no reset: a press sets them before
// a move reads them.
void LocalGamesService::open(View v) {
    view_ = v;
    scroll_ = 0;
    dragging_ = false;
    close_pressed_ = false;
}

void LocalGamesService::close_view() { open(View::None); }

void LocalGamesService::view_input(const engine::InputEvent& ev) {
    using Type = engine::InputEvent::Type;
    if (view_ == View::None) return;
    // A square reaching kCloseHalf to each side of the control's centre, edges included.
    const bool on_close = std::abs(ev.x - kCloseX) <= kCloseHalf && std::abs(ev.y - kCloseY) <= kCloseHalf;
    switch (ev.type) {
        case Type::KeyDown:
            if (ev.key == engine::Key::Back) close_view();
            return;
        case Type::Press:
            if (on_close) {
                // Pressing only arms the control; closing waits for a release on it. Letting go
                // elsewhere cancels, and such a press does not scroll the list.
                close_pressed_ = true;
            } else {
                dragging_ = true;
                drag_y_ = ev.y;
                drag_scroll_ = scroll_;
            }
            return;
        case Type::Move:
            // Measured from where the press began, not from the last move, so errors do not add
            // up. Pressed at 500 with scroll 0, a move to 440 scrolls to 60, and one to 520 would
            // give -20 and stays at 0.
            if (dragging_) scroll_ = std::clamp(drag_scroll_ - (ev.y - drag_y_), 0.0, max_scroll());
            return;
        case Type::Release:
            // Both conditions matter: a drag that merely ends over the control must not close the
            // view.
            if (close_pressed_ && on_close) {
                close_view();
                return;
            }
            close_pressed_ = false;
            dragging_ = false;
            return;
    }
}

void LocalGamesService::draw_view(render::Canvas& canvas) const {
    if (view_ == View::None) return;
    canvas.clear(kSky);
    const ServiceLanguage l = language_;
    const assets::Sprite* medal = assets::sprite("servicio_medalla");
    const std::vector<Row> rows = layout();
    int earned_count = 0, total = 0;

    for (const Row& r : rows) {
        if (r.kind == Row::Kind::Achievement) {
            ++total;
            // Counted before the visibility test below, because the header's total covers the rows
            // scrolled out of sight too.
            earned_count += earned(r.id).has_value();
        }
        const double top = r.y - scroll_;
        // A row partly under the title band is still drawn whole; the band painted after the loop
        // covers the excess.
        if (top + r.height < kHeader || top > render::Canvas::kHeight) continue;
        const auto y = static_cast<float>(top);
        switch (r.kind) {
            case Row::Kind::Achievement: {
                const CatalogueEntry* e = catalogue_.achievement(r.id);
                const std::optional<std::int64_t> when = earned(r.id);
                canvas.fill_rect(24, y, 456, y + 2, kRule);
                if (medal)
                    canvas.draw_sprite({medal, when ? 0 : 3, 52, static_cast<float>(top + r.height / 2)});
                const std::string name = e ? std::string(e->name(l)) : r.id;
                canvas.draw_text("fuente_3", kTextX, y + 14, name, Align::Left, when ? kWhite : kDim);
                float line_y = y + 14 + kNameHeight + 6;
                for (const std::string& line : r.lines) {
                    canvas.draw_text("fuente_4", kTextX, line_y, line, Align::Left, when ? kSoft : kDimmer);
                    line_y += kLineHeight;
                }
                if (when) {
                    const std::string date = std::string(tr(l, "Conseguido el ", "Earned on ")) + format_date(*when, l);
                    canvas.draw_text("fuente_4", kTextX, line_y, date, Align::Left, kGold);
                }
                break;
            }
            case Row::Kind::BoardTitle: {
                const CatalogueEntry* e = catalogue_.leaderboard(r.id);
                const std::string name = e ? std::string(e->name(l)) : r.id;
                canvas.fill_rect(16, y + 10, 464, y + r.height - 6, kBand);
                canvas.fill_rect(16, y + r.height - 9, 464, y + r.height - 6, kEdge);
                canvas.draw_text("fuente2", 32, y + 22, name, Align::Left, kGold);
                break;
            }
            case Row::Kind::Score: {
                const float mid = static_cast<float>(top + r.height / 2);
                // Ranks 1 to 3 use medal frames 0 to 2; frame 3 is the one for unearned
                // achievements. Without the sprite these ranks fall back to their number.
                if (medal && r.rank <= 3) canvas.draw_sprite({medal, r.rank - 1, 52, mid});
                else canvas.draw_text("fuente_3", 52, mid - 12, std::to_string(r.rank), Align::Center, kSoft);
                canvas.draw_text("fuente2", 96, mid - 12, value_text(r.score.value), Align::Left, kWhite);
                canvas.draw_text("fuente_4", 448, mid - 12, format_date(r.score.date, l), Align::Right, kSoft);
                break;
            }
            case Row::Kind::Empty:
                canvas.draw_text("fuente_4", 240, y + 8, tr(l, "Aún no hay puntuaciones", "No scores yet"),
                                 Align::Center, kDim);
                break;
        }
    }

    // The title band over the list, with the close control.
    canvas.fill_rect(0, 0, render::Canvas::kWidth, kHeader, kBand);
    canvas.fill_rect(0, kHeader - 4, render::Canvas::kWidth, kHeader, kEdge);
    const bool achievements = view_ == View::Achievements;
    canvas.draw_text("fuente6", 24, 22, achievements ? tr(l, "Logros", "Achievements") : tr(l, "Clasificación", "Leaderboards"),
                     Align::Left, kWhite);
    if (achievements) {
        const std::string count = std::to_string(earned_count) + std::string(tr(l, " de ", " of ")) +
                                  std::to_string(total) + std::string(tr(l, " conseguidos", " earned"));
        canvas.draw_text("fuente_4", 24, 68, count, Align::Left, kGold);
    } else {
        canvas.draw_text("fuente_4", 24, 68, tr(l, "Las diez mejores", "The best ten"), Align::Left, kGold);
    }
    if (const assets::Sprite* close = assets::sprite("servicio_cerrar"))
        canvas.draw_sprite({close, close_pressed_ ? 1 : 0, static_cast<float>(kCloseX), static_cast<float>(kCloseY)});

    // Where the list stands, when it does not fit.
    const double most = max_scroll();
    if (most > 0) {
        const double track = render::Canvas::kHeight - kHeader - 16;
        const double visible = render::Canvas::kHeight - kHeader;
        // The thumb takes the share of the track that the visible part has of the whole content:
        // half of it when the content is twice as tall as the view. It is kept at 32 or more so a
        // long list leaves it visible.
        const double thumb = std::max(32.0, track * visible / (visible + most));
        // Runs over the track less the thumb, so scroll 0 puts it 8 below the band and the full
        // scroll ends it 8 above the bottom edge.
        const double at = kHeader + 8 + (track - thumb) * scroll_ / most;
        canvas.fill_rect(470, static_cast<float>(at), 475, static_cast<float>(at + thumb), kEdge, 0.8f);
    }
}

// Shows only the front of the queue, placed purely by banner_age_; drawing neither ages nor
// removes a banner.
void LocalGamesService::draw_banner(render::Canvas& canvas) const {
    if (banners_.empty()) return;
    const std::string& id = banners_.front();
    constexpr double kSlide = 12;
    // Slides down from above the view, rests, and slides back up.
    const double in = std::min(1.0, (banner_age_ + 1) / kSlide);
    // Mirrors the entry: still 1 with twelve frames left, a twelfth at age kBannerFrames - 1.
    const double out = std::min(1.0, (kBannerFrames - banner_age_) / kSlide);
    const double shown = std::min(in, out);
    // At shown = 1 this is kBannerTop; at 0 it is -kBannerHeight, which puts the banner just above
    // the canvas.
    const float top = static_cast<float>(kBannerTop - (1 - shown) * (kBannerHeight + kBannerTop));
    const float bottom = top + static_cast<float>(kBannerHeight);
    const auto left = static_cast<float>(kBannerLeft), right = static_cast<float>(kBannerRight);
    // A shadow reaching past the sides of an opaque gold frame and three pixels below it, and
    // inside the frame a band that lets a little of the gold through. The banner is on the screen for seconds on end, over a
    // game that needs its time, so each pixel is laid down once: the shadow only where the
    // gold leaves it showing, and the band as the one colour it makes over the gold.
    constexpr Color kShadow = Color::hex(0x000814);
    // The three strips meet without overlapping: the side ones run down to bottom + 3 and the
    // lower one stays between left and right. An overlap would show as a darker patch at half
    // opacity.
    canvas.fill_rect(left - 3, top + 3, left, bottom + 3, kShadow, 0.5f);
    canvas.fill_rect(right, top + 3, right + 6, bottom + 3, kShadow, 0.5f);
    canvas.fill_rect(left, bottom, right, bottom + 3, kShadow, 0.5f);
    canvas.fill_rect(left, top, right, bottom, kGold);
    canvas.fill_rect(left + 3, top + 3, right - 3, bottom - 3, render::Canvas::blended(kGold, kBand, 0.96f));
    if (const assets::Sprite* medal = assets::sprite("servicio_medalla"))
        canvas.draw_sprite({medal, 0, left + 24, top + static_cast<float>(kBannerHeight / 2)});
    const ServiceLanguage l = language_;
    const auto x = static_cast<float>(kBannerTextX);
    canvas.draw_text("fuente_4", x, top + 10,
                     fitted("fuente_4", tr(l, "¡Logro desbloqueado!", "Achievement unlocked!"), kBannerTextWidth),
                     Align::Left, kGold);
    const CatalogueEntry* e = catalogue_.achievement(id);
    // The banner has room for one line of name, so a long one is shortened here rather than
    // wrapped as descriptions are in the list.
    canvas.draw_text("fuente_3", x, top + 40, fitted("fuente_3", e ? e->name(l) : std::string_view(id), kBannerTextWidth),
                     Align::Left, kWhite);
}

}  // namespace orb::platform
