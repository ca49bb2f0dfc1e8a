// The local games service: what it records, how it keeps its own file, its views and its
// banner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/local_games_service.hpp"
#include "platform/store/ini.hpp"

namespace orb::platform {
namespace {

using Score = LocalGamesService::Score;
using View = LocalGamesService::View;

// A catalogue of its own, so the tests do not hang on the game's texts.
const ServiceCatalogue& test_catalogue() {
    // Parsed on the first call and then shared by every test. Being static, it outlives each
    // service that is given a reference to it. An achievement line holds the identifier, then name
    // and description in Spanish, then the same in English; a leaderboard line holds the
    // identifier and its two names.
    static const ServiceCatalogue c = ServiceCatalogue::parse(
        "achievement | a.one | Uno | El primero. | One | The first.\n"
        "achievement | a.two | Dos | El segundo. | Two | The second.\n"
        "achievement | a.three | Tres | El tercero. | Three | The third.\n"
        "leaderboard | b.points | Puntos | Points\n"
        "leaderboard | b.games | Partidas | Games\n");
    return c;
}

// Keeps together the storage, the clock and the service under test. Members are destroyed in
// reverse order, so the storage, declared first, outlives the service that was built on it. The
// clock given to the service reads now through this object's address, so a Service must stay where
// it was built and not be moved.
struct Service {
    store::MemoryStorage storage;
    // The service's clock, in seconds. A test sets it before a call to choose the date which that
    // call records.
    std::int64_t now = 1000;
    std::unique_ptr<LocalGamesService> service;

    // With no text the storage is as in a first session. The text has to be in place before
    // reopen(), because the service reads its records while it is being constructed.
    explicit Service(std::optional<std::string> text = std::nullopt) {
        storage.set_text(std::move(text));
        reopen();
    }
    // A new service on the same storage, as the next session of the game would make.
    void reopen() { service = std::make_unique<LocalGamesService>(storage, [this] { return now; }, test_catalogue()); }
    // Lets a test write s->call() for the service and s.now or s.storage for what surrounds it.
    LocalGamesService* operator->() { return service.get(); }
};

// Fills the event by position, so it relies on type, x and y being its first three members, in
// that order.
engine::InputEvent pointer(engine::InputEvent::Type t, double x, double y) { return {t, x, y}; }
engine::InputEvent key(engine::Key k) {
    engine::InputEvent ev;
    ev.type = engine::InputEvent::Type::KeyDown;
    ev.key = k;
    return ev;
}

TEST(LocalGamesService, IsAvailableAndSignsInUnlessToldToFail) {
    Service s;
    EXPECT_TRUE(s->available());
    EXPECT_EQ(s->sign_in_state(), "false");
    // The switch is set before sign_in(), which is the call that meets the failure; setting it
    // changes no state by itself.
    s->set_sign_in_fails(true);
    s->sign_in();
    EXPECT_EQ(s->sign_in_state(), "false");
    s->set_sign_in_fails(false);
    s->sign_in();
    EXPECT_EQ(s->sign_in_state(), "true");
    // The switch was turned off above, so the state read here can come only from the storage.
    s.reopen();
    EXPECT_EQ(s->sign_in_state(), "true") << "the profile stays signed in from one session to the next";
    // A failed attempt while signed in signs the profile out, as a lost account would.
    s->set_sign_in_fails(true);
    s->sign_in();
    EXPECT_EQ(s->sign_in_state(), "false");
    // Reopened once more to show that the signed out state was written too, and not just held in
    // memory.
    s.reopen();
    EXPECT_EQ(s->sign_in_state(), "false");
}

TEST(LocalGamesService, AnUnlockKeepsTheDateOfTheFirstTime) {
    Service s;
    // The clock differs between the two unlocks, so a second recording would show as 9000 instead
    // of 5000.
    s.now = 5000;
    s->unlock_achievement("a.one");
    s.now = 9000;
    s->unlock_achievement("a.one");
    EXPECT_EQ(s->earned("a.one"), 5000);
    EXPECT_EQ(s->earned("a.two"), std::nullopt);
    // The count also covers construction: starting from an empty storage writes nothing, so the
    // single write is the first unlock's.
    EXPECT_EQ(s.storage.writes(), 1) << "a repeated unlock changes nothing, so nothing is written";
    s.reopen();
    EXPECT_EQ(s->earned("a.one"), 5000);
    EXPECT_EQ(s->earned("a.two"), std::nullopt);
}

TEST(LocalGamesService, ProgressOnlyGrowsAndEarnsAtAHundred) {
    Service s;
    s.now = 100;
    s->post_achievement("a.two", 40);
    s.now = 200;
    s->post_achievement("a.two", 25);  // lower: ignored
    // A NaN compares false with everything, so a test for "lower than the present progress" would
    // not stop it; it needs a refusal of its own.
    s->post_achievement("a.two", std::numeric_limits<double>::quiet_NaN());
    s->post_achievement("a.two", -5);
    EXPECT_EQ(s->progress("a.two"), 40);
    EXPECT_EQ(s->earned("a.two"), std::nullopt);
    s.now = 300;
    // 250 is stored as 100 and not as 250, and reaching the end earns the achievement at the
    // clock's present value, 300, without any call to unlock_achievement().
    s->post_achievement("a.two", 250);  // past the end: complete
    EXPECT_EQ(s->progress("a.two"), 100);
    EXPECT_EQ(s->earned("a.two"), 300);
    s.now = 400;
    // Equal progress is no growth, so the clock's 400 must not replace the 300 recorded before.
    s->post_achievement("a.two", 100);
    EXPECT_EQ(s->earned("a.two"), 300) << "posted again later, it keeps the day it was earned";
    s.reopen();
    EXPECT_EQ(s->progress("a.two"), 100);
    EXPECT_EQ(s->earned("a.two"), 300);
}

// One run of submissions to a single board and the list expected from it. The text in what is only
// printed when a check fails.
struct BoardCase {
    const char* what;
    std::vector<std::pair<double, std::int64_t>> submitted;  // value, date, in order
    std::vector<std::pair<double, std::int64_t>> top;        // what the board keeps
};

class LeaderboardOrder : public ::testing::TestWithParam<BoardCase> {};

// Each case is checked twice, in memory and after reopening, so the order has to survive the file
// as well as the insertion.
TEST_P(LeaderboardOrder, KeepsTheBestTenBestFirst) {
    const BoardCase& c = GetParam();
    Service s;
    for (const auto& [value, date] : c.submitted) {
        // The score's date is taken from the clock and is not an argument, so the clock is set
        // before each submission.
        s.now = date;
        s->submit_score("b.points", value, "");
    }
    std::vector<Score> want;
    for (const auto& [value, date] : c.top) want.push_back({value, date});
    EXPECT_EQ(s->top("b.points"), want) << c.what;
    s.reopen();
    EXPECT_EQ(s->top("b.points"), want) << c.what << ", read back";
    EXPECT_TRUE(s->top("b.games").empty()) << "boards are kept apart";
}

// With twelve submissions the values 1 and 2 fall off. In the case of the tenth, nine scores from
// 10 to 90 and the 5 dated 10 fill the board; the 5 dated 11 ranks behind its equal, would be
// eleventh, and is dropped. Infinity is refused just as NaN is. The tests are named by index
// because a test name may hold only letters, digits and underscores, which the descriptions do not
// keep to.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderboardOrder,
    ::testing::Values(
        BoardCase{"higher first", {{5, 1}, {9, 2}, {7, 3}}, {{9, 2}, {7, 3}, {5, 1}}},
        BoardCase{"of equal scores the earlier stays ahead", {{7, 1}, {7, 2}, {8, 3}, {7, 4}},
                  {{8, 3}, {7, 1}, {7, 2}, {7, 4}}},
        BoardCase{"twelve submissions keep the best ten",
                  {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}},
                  {{12, 12}, {11, 11}, {10, 10}, {9, 9}, {8, 8}, {7, 7}, {6, 6}, {5, 5}, {4, 4}, {3, 3}}},
        BoardCase{"a score equal to the tenth does not push it out",
                  {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}, {60, 6}, {70, 7}, {80, 8}, {90, 9}, {5, 10}, {5, 11}},
                  {{90, 9}, {80, 8}, {70, 7}, {60, 6}, {50, 5}, {40, 4}, {30, 3}, {20, 2}, {10, 1}, {5, 10}}},
        BoardCase{"zero and negative scores count", {{0, 1}, {-3, 2}}, {{0, 1}, {-3, 2}}},
        BoardCase{"a value that is not a number is dropped",
                  {{std::numeric_limits<double>::infinity(), 1}, {std::nan(""), 2}, {4, 3}}, {{4, 3}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(LocalGamesService, AScoreOutsideTheTopTenWritesNothing) {
    Service s;
    // Fills the board with 101 to 110, so that every later submission has to displace one of them
    // or be dropped.
    for (int i = 1; i <= 10; ++i) s->submit_score("b.points", 100 + i, "");
    const int writes = s.storage.writes();
    s->submit_score("b.points", 50, "");
    EXPECT_EQ(s.storage.writes(), writes);
    // 200 goes to the front and pushes out 101, which leaves 102 as the last of the ten.
    s->submit_score("b.points", 200, "");
    EXPECT_EQ(s.storage.writes(), writes + 1);
    EXPECT_EQ(s->top("b.points").front().value, 200);
    EXPECT_EQ(s->top("b.points").back().value, 102);
}

TEST(LocalGamesService, DatesAreWrittenInTheViewsLanguage) {
    struct Case {
        std::int64_t seconds;
        const char* es;
        const char* en;
    };
    // The dates are counted in UTC, whatever the machine's time zone. 946598400 is the midnight
    // that begins 31 December 1999, and adding 86399 gives the last second of that day, which must
    // not turn into 1 January. 951782400 falls on the leap day of 2000, a century year that has
    // one.
    for (const Case& c : {Case{0, "1 ene 1970", "1 Jan 1970"}, Case{951782400, "29 feb 2000", "29 Feb 2000"},
                          Case{946598400 + 86399, "31 dic 1999", "31 Dec 1999"},
                          Case{1709251200, "1 mar 2024", "1 Mar 2024"},
                          Case{1798070400 + 3600, "24 dic 2026", "24 Dec 2026"}}) {
        EXPECT_EQ(LocalGamesService::format_date(c.seconds, ServiceLanguage::Spanish), c.es) << c.seconds;
        EXPECT_EQ(LocalGamesService::format_date(c.seconds, ServiceLanguage::English), c.en) << c.seconds;
    }
}

TEST(LocalGamesService, IdentifiersOutsideTheCatalogueAreKeptWithinBounds) {
    Service s;
    // This takes the first of the kExtraIds places, so of the identifiers in the loop below only
    // kExtraIds - 1 are let in and the other 21 are refused.
    s->unlock_achievement("elsewhere.first");
    EXPECT_EQ(s->earned("elsewhere.first"), 1000);
    for (std::size_t i = 0; i < LocalGamesService::kExtraIds + 20; ++i)
        s->unlock_achievement("elsewhere." + std::to_string(i));
    // The catalogue's own identifiers always find room.
    s->unlock_achievement("a.three");
    EXPECT_TRUE(s->earned("a.three"));
    // The one beyond kExtraIds is a.three. The list holds only identifiers with something
    // recorded, so the untouched a.one and a.two are not in it.
    EXPECT_EQ(s->achievement_ids().size(), LocalGamesService::kExtraIds + 1);
    // Identifiers the file could not hold are refused whole.
    s->unlock_achievement(std::string(LocalGamesService::kMaxIdBytes + 1, 'x'));
    // A line break would split the entry in two and a quotation mark would end its value early,
    // since each record is one quoted value on one line.
    s->unlock_achievement("two\nlines");
    s->unlock_achievement("a \"quoted\" one");
    s->unlock_achievement("");
    EXPECT_EQ(s->achievement_ids().size(), LocalGamesService::kExtraIds + 1);
    // Reading applies the same bound as unlocking, so the count must come back the same.
    s.reopen();
    EXPECT_EQ(s->achievement_ids().size(), LocalGamesService::kExtraIds + 1);
    EXPECT_TRUE(s->earned("elsewhere.first"));
}

// --- The file ------------------------------------------------------------------------------

std::string good_file() {
    // The keys are just running numbers. An achievement is "date id", progress is "percent date
    // id" and a score is "value date id", with the identifier last. The scores of each board stand
    // best first, as the service keeps them, so that reading this text gives it nothing to repair.
    return "[profile]\nsigned_in=\"1\"\n"
           "[achievements]\n1=\"700 a.one\"\n"
           "[progress]\n1=\"60 800 a.two\"\n"
           "[scores]\n1=\"30 900 b.points\"\n2=\"20 950 b.points\"\n3=\"4 990 b.games\"\n";
}

TEST(LocalGamesService, AFileItWroteReadsBackTheSameAndIsNotRewritten) {
    Service s(good_file());
    // A text that needs repair is written back during construction, so no writes here means that
    // all of it was accepted.
    EXPECT_EQ(s.storage.writes(), 0);
    EXPECT_EQ(s->sign_in_state(), "true");
    EXPECT_EQ(s->earned("a.one"), 700);
    EXPECT_EQ(s->progress("a.two"), 60);
    EXPECT_EQ(s->top("b.points"), (std::vector<Score>{{30, 900}, {20, 950}}));
    EXPECT_EQ(s->top("b.games"), (std::vector<Score>{{4, 990}}));
    // Both sides go through the same parser and writer, so the comparison is of sections, keys and
    // values and not of their layout.
    EXPECT_EQ(store::IniDocument::parse(s->serialize()).serialize(), store::IniDocument::parse(good_file()).serialize());
}

// A text with something wrong in it, and what the service must still find there.
struct DamageCase {
    const char* what;
    std::string text;
    // What must still be read from it.
    bool signed_in;
    // Empty where the text holds no readable entry for a.one, which is a different answer from a
    // date of 0.
    std::optional<std::int64_t> one_earned;
    std::vector<Score> points;
};

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, KeepsWhatCanBeReadAndIsWrittenBackClean) {
    const DamageCase& c = GetParam();
    Service s(c.text);
    EXPECT_EQ(s->sign_in_state(), c.signed_in ? "true" : "false") << c.what;
    EXPECT_EQ(s->earned("a.one"), c.one_earned) << c.what;
    EXPECT_EQ(s->top("b.points"), c.points) << c.what;
    // Replaced at once by a clean text, which reads back as exactly what was kept.
    EXPECT_EQ(s.storage.writes(), 1) << c.what;
    // A fatal check, because the next line dereferences the optional text.
    ASSERT_TRUE(s.storage.text());
    const std::string clean = *s.storage.text();
    s.reopen();
    // The counter belongs to the storage, which reopen() keeps, so a second repair would raise it
    // to 2.
    EXPECT_EQ(s.storage.writes(), 1) << c.what << ": the clean text needs no second repair";
    EXPECT_EQ(s->serialize(), clean) << c.what;
    EXPECT_EQ(s->earned("a.one"), c.one_earned) << c.what;
    EXPECT_EQ(s->top("b.points"), c.points) << c.what;
}

std::string binary_noise() {
    // The noise is the same on every run. 7919 is odd, so multiplying by it modulo 256 goes
    // through every byte value once in each 256 steps, and 600 steps include the zero byte,
    // quotation marks and line breaks. The first bytes are 13, 252 and 235.
    std::string t;
    for (int i = 0; i < 600; ++i) t += static_cast<char>((i * 7919 + 13) % 256);
    return t;
}

std::string many_scores() {
    // Entry i has the value i % 97 and the date i. The best value is therefore 96, first reached
    // at i = 96 and then every 97 entries: 193, 290 and so on. The ten earliest of these, up to 96
    // + 9 * 97 = 969, are what the board must keep.
    std::string t = "[scores]\n";
    for (int i = 0; i < 5000; ++i) t += std::to_string(i + 1) + "=\"" + std::to_string(i % 97) + " " + std::to_string(i) + " b.points\"\n";
    return t;
}

// In each case the readable entries beside a bad one survive, and whatever cannot be read is left
// out, not guessed. Of the eleven scores out of order the value 1 is dropped, and the two fives
// keep the order of their lines: the one dated 2 stands before the one dated 1, so the tie goes by
// place in the file and not by date. A flag other than 0 or 1 reads as signed out.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    ::testing::Values(
        DamageCase{"binary noise", binary_noise(), false, std::nullopt, {}},
        DamageCase{"one bad line among good ones",
                   "[profile]\nsigned_in=\"1\"\n[achievements]\n1=\"soon a.two\"\n2=\"700 a.one\"\n"
                   "[scores]\n1=\"30 900 b.points\"\n2=\"lots 950 b.points\"\n3=\"20\"\n",
                   true, 700, {{30, 900}}},
        DamageCase{"cut short in the middle of a line",
                   "[profile]\nsigned_in=\"1\"\n[achievements]\n1=\"700 a.one\"\n[scores]\n1=\"30 900 b.points\"\n2=\"2",
                   true, 700, {{30, 900}}},
        DamageCase{"the same achievement twice: the first counts",
                   "[achievements]\n1=\"700 a.one\"\n2=\"100 a.one\"\n", false, 700, {}},
        DamageCase{"scores out of order, eleven of them (equal ones keep their order)",
                   "[scores]\n1=\"1 1 b.points\"\n2=\"5 2 b.points\"\n3=\"3 3 b.points\"\n4=\"9 4 b.points\"\n"
                   "5=\"2 5 b.points\"\n6=\"8 6 b.points\"\n7=\"4 7 b.points\"\n8=\"6 8 b.points\"\n"
                   "9=\"7 9 b.points\"\n10=\"5 1 b.points\"\n11=\"10 11 b.points\"\n",
                   false, std::nullopt,
                   {{10, 11}, {9, 4}, {8, 6}, {7, 9}, {6, 8}, {5, 2}, {5, 1}, {4, 7}, {3, 3}, {2, 5}}},
        DamageCase{"a sign-in flag that is neither 0 nor 1, and a section of no one's",
                   "[profile]\nsigned_in=\"yes\"\n[weather]\nsun=\"1\"\n[achievements]\n1=\"700 a.one\"\n", false, 700, {}},
        DamageCase{"negative dates and progress past the end",
                   "[achievements]\n1=\"-5 a.one\"\n[progress]\n1=\"150 10 a.two\"\n", false, std::nullopt, {}},
        DamageCase{"an identifier too long for the file",
                   "[achievements]\n1=\"700 " + std::string(LocalGamesService::kMaxIdBytes + 1, 'x') + "\"\n2=\"700 a.one\"\n",
                   false, 700, {}},
        DamageCase{"thousands of scores for one board", many_scores(), false, std::nullopt,
                   {{96, 96}, {96, 193}, {96, 290}, {96, 387}, {96, 484}, {96, 581}, {96, 678}, {96, 775}, {96, 872},
                    {96, 969}}}),
    [](const auto& info) { return "kind" + std::to_string(info.index); });

// The store's messages while a test runs, instead of on the standard error.
class Reports {
public:
    // The reporter is one for the whole process and holds this object's address. Declare a Reports
    // before the Service it listens to, since the service may report while it is being
    // constructed.
    Reports() {
        store::set_reporter([this](const std::string& line) { lines.push_back(line); });
    }
    // An empty reporter takes the place of the one above, which would otherwise go on adding lines
    // to a vector that no longer exists.
    ~Reports() { store::set_reporter({}); }
    std::vector<std::string> lines;
};

// A later version's sections (and its keys in the profile) are no damage: kept and written
// back. Damage beside them is repaired at once, and said once.
TEST(LocalGamesService, ADamagedTextIsWrittenAnewOnceWithOneMessageKeepingSectionsOfNoOnes) {
    Reports reports;
    // Only the entry "broken", which has neither date nor identifier, counts as dropped. The
    // avatar key and the weather section are unknown to the service, yet are not counted.
    const std::string text = "[profile]\nsigned_in=\"1\"\navatar=\"fox\"\n"
                             "[achievements]\n1=\"700 a.one\"\n2=\"broken\"\n"
                             "[weather]\nsun=\"1\"\nwind=\"west 4\"\n"
                             "[scores]\n1=\"30 900 b.points\"\n";
    Service s(text);
    EXPECT_EQ(s->earned("a.one"), 700);
    EXPECT_EQ(s->sign_in_state(), "true");
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_EQ(reports.lines[0], "orbelune: the games service's records: damaged; written anew with what could be read "
                                "(1 entry dropped)");
    // Fatal for the same reason as before: the text is dereferenced next.
    ASSERT_EQ(s.storage.writes(), 1);
    const std::string clean = *s.storage.text();
    EXPECT_EQ(clean.find("broken"), std::string::npos) << clean;
    const store::IniDocument doc = store::IniDocument::parse(clean);
    EXPECT_EQ(doc.get("weather", "sun"), "1") << clean;
    EXPECT_EQ(doc.get("weather", "wind"), "west 4") << clean;
    EXPECT_EQ(doc.get("profile", "avatar"), "fox") << clean;

    // Kept through the changes that follow, and no repair the next time.
    s->unlock_achievement("a.two");
    s.reopen();
    EXPECT_EQ(reports.lines.size(), 1u);
    // One write for the repair and one for the unlock; reopening adds none.
    EXPECT_EQ(s.storage.writes(), 2);
    EXPECT_EQ(store::IniDocument::parse(*s.storage.text()).get("weather", "wind"), "west 4");
    EXPECT_TRUE(s->earned("a.two"));
}

// Storages that read without a bound of their own (the browser's) are held to the file's.
TEST(LocalGamesService, ATextPastTheLargestIsNotReadAndLeftAsItIs) {
    Reports reports;
    std::string text = good_file();
    while (text.size() < LocalGamesService::kMaxFileBytes) text += "; a note\n";
    // The loop adds whole notes until the limit is reached or passed, and this cuts the text to
    // exactly the limit. Any beginning of a note is either empty or still a comment line, so the
    // cut brings in no damage.
    text.resize(LocalGamesService::kMaxFileBytes, ';');
    {
        Service largest(text);
        EXPECT_EQ(largest->earned("a.one"), 700) << "a text of the largest size is read";
        // The streamed message is evaluated only when the check fails, that is, when there is a
        // line for front() to return.
        EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
    }
    // One byte more than the text that was just read in full.
    text += "\n";
    Service s(text);
    EXPECT_EQ(s->earned("a.one"), std::nullopt) << "nothing of it is read";
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_EQ(reports.lines[0], "orbelune: cannot read the games service's records: it is larger than 262144 bytes, the "
                                "most it may hold; the game plays on without writing it and leaves it as it is");
    s->unlock_achievement("a.two");
    s->submit_score("b.points", 5, "");
    EXPECT_TRUE(s->earned("a.two")) << "the session keeps what it earns, in memory";
    // Neither the refusal itself nor the changes after it may write: the records in memory lack
    // what the file holds, and writing them would replace it.
    EXPECT_EQ(s.storage.writes(), 0);
    EXPECT_EQ(s.storage.text(), text);
}

// However full the service's own records and however much of no one's the file held, what it
// writes is a text it reads back whole.
TEST(LocalGamesService, WhatItWritesAlwaysFitsWhatItReads) {
    Reports reports;
    std::string text = "[notes]\n";
    // A note takes about a hundred bytes and the loop stops once fewer than 200 are left, so the
    // text stays under the limit and is read. It leaves almost no room for the service's own
    // records, which is why some notes have to go.
    for (int i = 0; text.size() < LocalGamesService::kMaxFileBytes - 200; ++i)
        text += "n" + std::to_string(i) + "=\"" + std::string(90, 'x') + "\"\n";
    Service s(text);
    ASSERT_EQ(reports.lines.size(), 1u) << "the notes past the room for them are dropped, and that is said";
    EXPECT_NE(reports.lines[0].find("entries dropped"), std::string::npos) << reports.lines[0];
    // Four digits and this tail make an identifier of exactly kMaxIdBytes, the longest allowed, as
    // long as 1000 + n has four digits.
    const std::string id_tail(LocalGamesService::kMaxIdBytes - 4, 'i');
    // Three more than there are places, so that the refusals at the bound take part as well.
    for (std::size_t n = 0; n < LocalGamesService::kExtraIds + 3; ++n) {
        const std::string id = std::to_string(1000 + n) + id_tail;
        s->unlock_achievement(id);
        // Fractions like this one, and the quotients below, need many digits in the text, which
        // makes the entries long.
        s->post_achievement(id, 55.55555555555555);
        // The values fall from 1e300 on, so the first ten fill the board and the last two are
        // turned away.
        for (int score = 0; score < 12; ++score) s->submit_score(id, 1e300 / (score + 1), "");
    }
    // Each identifier is used both as an achievement and as a board, whichever the catalogue has
    // it for. Negative values with an exponent add a sign and more characters to each score.
    for (const char* own : {"a.one", "a.two", "a.three", "b.points", "b.games"}) {
        s->post_achievement(own, 12.345678901234567);
        s->unlock_achievement(own);
        for (int score = 0; score < 12; ++score) s->submit_score(own, -1e-300 * (score + 1), "");
    }
    ASSERT_TRUE(s.storage.text());
    EXPECT_LE(s.storage.text()->size(), LocalGamesService::kMaxFileBytes);
    const std::string written = *s.storage.text();
    s.reopen();
    // Still the one message from the first reading, so reading back what was written reported
    // nothing.
    EXPECT_EQ(reports.lines.size(), 1u) << reports.lines.back();
    EXPECT_EQ(s->serialize(), written) << "read back whole, with no repair";
}

TEST(LocalGamesService, ThousandsOfUnknownIdentifiersInTheFileAreBounded) {
    // The catalogued identifier comes last on purpose: by then the 3000 others have long used up
    // the kExtraIds places, and it must not be counted against them.
    std::string t = "[achievements]\n";
    for (int i = 0; i < 3000; ++i) t += std::to_string(i) + "=\"5 other." + std::to_string(i) + "\"\n";
    t += "3000=\"5 a.one\"\n";
    Service s(t);
    EXPECT_EQ(s->achievement_ids().size(), LocalGamesService::kExtraIds + 1);
    EXPECT_EQ(s->earned("a.one"), 5) << "a catalogued identifier finds room after any number of others";
}

// On disk: its own file, replaced whole, and the save beside it never touched.
class OnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array and not a pointer to a literal, because mkdtemp() replaces the X
        // characters in place with the name it has chosen.
        char tmpl[] = "/tmp/orbelune-services-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    // Runs after a failed check too, so the directory does not stay behind.
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::string read(const std::string& path) {
        // Read in binary, so the comparisons see the exact bytes.
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string dir;
};

TEST_F(OnDisk, ItsFileIsItsOwnAndTheSaveBesideItIsNeverTouched) {
    const std::string save = dir + "/kova.vrn";
    const std::string save_text = "[Juego]\nIdioma=\"1\"\n";
    // The stream is a temporary, closed at the end of this statement, so the save is complete on
    // disk before the service starts.
    std::ofstream(save, std::ios::binary) << save_text;
    {
        // The block ends the first service and its storage before the file is opened a second time
        // below.
        store::FileStorage file(dir + "/services.ini");
        ASSERT_TRUE(file.hold_lock());
        LocalGamesService s(file, [] { return std::int64_t{42}; }, test_catalogue());
        s.sign_in();
        s.unlock_achievement("a.one");
        s.post_achievement("a.two", 100);
        s.submit_score("b.points", 12, "");
        s.flush();
    }
    EXPECT_EQ(read(save), save_text);
    const std::string text = read(dir + "/services.ini");
    EXPECT_NE(text.find("42 a.one"), std::string::npos) << text;
    // The lock file may remain, but any other name, such as that of a temporary file from a
    // replacement, fails the check.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "kova.vrn" || name == "services.ini" || name == "services.ini.lock") << "left behind: " << name;
    }
    store::FileStorage again(dir + "/services.ini");
    // This clock gives 0, so the dates of 42 checked below can come only from the file.
    LocalGamesService s(again, [] { return std::int64_t{0}; }, test_catalogue());
    EXPECT_EQ(s.earned("a.one"), 42);
    // Earned by progress alone: posting 100 wrote the same kind of date as an unlock.
    EXPECT_EQ(s.earned("a.two"), 42);
    EXPECT_EQ(s.top("b.points"), (std::vector<Score>{{12, 42}}));
}

TEST_F(OnDisk, ADamagedFileIsReplacedByTheAtomicReplacement) {
    const std::string path = dir + "/services.ini";
    // The second entry lacks its closing quotation mark and has no date, so it cannot be read,
    // while the first one can.
    std::ofstream(path, std::ios::binary) << "[achievements]\n1=\"700 a.one\"\n2=\"broken\n";
    std::vector<store::FileStorage::Step> steps;
    store::FileStorage file(path);
    // The hook is told of each step and lets it go on by returning 0; an error number makes the
    // step fail. It is set before the service is made, because the repair happens in the
    // constructor.
    file.set_fault_hook([&](store::FileStorage::Step st) {
        steps.push_back(st);
        return 0;
    });
    LocalGamesService s(file, [] { return std::int64_t{0}; }, test_catalogue());
    EXPECT_EQ(s.earned("a.one"), 700);
    // A temporary file beside it, then a rename over it: never written in place.
    EXPECT_NE(std::find(steps.begin(), steps.end(), store::FileStorage::Step::CreateTemp), steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), store::FileStorage::Step::Rename), steps.end());
    EXPECT_EQ(read(path), s.serialize());
    EXPECT_EQ(read(path).find("broken"), std::string::npos);
}

TEST_F(OnDisk, AFailedReplacementLeavesTheOldFileWhole) {
    const std::string path = dir + "/services.ini";
    std::ofstream(path, std::ios::binary) << good_file();
    store::FileStorage file(path);
    LocalGamesService s(file, [] { return std::int64_t{2000}; }, test_catalogue());
    // Set only after the service has read the file. Only the rename fails, which is the last
    // moment at which the old file is still in place: the new text exists in the temporary file
    // alone.
    file.set_fault_hook([](store::FileStorage::Step st) { return st == store::FileStorage::Step::Rename ? EIO : 0; });
    s.unlock_achievement("a.three");
    EXPECT_EQ(s.earned("a.three"), 2000) << "the session goes on with what it earned";
    // Compared with the whole text, so even a partly written file would be noticed.
    EXPECT_EQ(read(path), good_file());
}

// --- The views -----------------------------------------------------------------------------

TEST(LocalGamesServiceView, OpensAndClosesWithTheBackKeyOrTheCloseControl) {
    Service s;
    EXPECT_EQ(s->view(), View::None);
    s->show_achievements();
    EXPECT_EQ(s->view(), View::Achievements);
    s->view_input(key(engine::Key::Enter));
    s->view_input(key(engine::Key::Left));
    EXPECT_EQ(s->view(), View::Achievements) << "only the back key closes it";
    s->view_input(key(engine::Key::Back));
    EXPECT_EQ(s->view(), View::None);

    using T = engine::InputEvent::Type;
    // The control works on a press and a release that are both on it. The steps below try each
    // half alone before the two together.
    const double x = LocalGamesService::kCloseX, y = LocalGamesService::kCloseY;
    s->show_leaderboards();
    EXPECT_EQ(s->view(), View::Leaderboards);
    s->view_input(pointer(T::Press, x, y));
    s->view_input(pointer(T::Release, x - 200, y + 300));
    EXPECT_EQ(s->view(), View::Leaderboards) << "a press on the control let go elsewhere does nothing";
    s->view_input(pointer(T::Press, 240, 400));
    s->view_input(pointer(T::Release, x, y));
    EXPECT_EQ(s->view(), View::Leaderboards) << "a release on the control after a press elsewhere does nothing";
    s->view_input(pointer(T::Press, x, y));
    s->view_input(pointer(T::Release, x, y));
    EXPECT_EQ(s->view(), View::None);
}

TEST(LocalGamesServiceView, ADragScrollsWithinTheList) {
    ServiceCatalogue long_list;
    for (int i = 0; i < 40; ++i)
        long_list.achievements.push_back({"x." + std::to_string(i), "Uno", "Una línea.", "One", "A line."});
    // Used directly and not through Service, which is tied to the shared catalogue of three
    // achievements.
    store::MemoryStorage storage;
    LocalGamesService s(storage, [] { return std::int64_t{0}; }, long_list);
    s.show_achievements();
    // Far more than the 150 scrolled below, so the end of the list cannot be what limits that
    // step.
    ASSERT_GT(s.max_scroll(), 800) << "forty entries do not fit the view";
    using T = engine::InputEvent::Type;
    s.view_input(pointer(T::Press, 240, 600));
    // The list follows the finger: from 600 up to 450 scrolls 150 down. Moving to 700 would give
    // 600 - 700 = -100, which is held at 0.
    s.view_input(pointer(T::Move, 240, 450));
    EXPECT_DOUBLE_EQ(s.scroll(), 150);
    s.view_input(pointer(T::Move, 240, 700));
    EXPECT_DOUBLE_EQ(s.scroll(), 0) << "not above the top";
    s.view_input(pointer(T::Move, 240, -20000));
    EXPECT_DOUBLE_EQ(s.scroll(), s.max_scroll()) << "not past the end";
    // Ends the drag, so the move that follows has no press to belong to.
    s.view_input(pointer(T::Release, 240, -20000));
    s.view_input(pointer(T::Move, 240, 300));
    EXPECT_DOUBLE_EQ(s.scroll(), s.max_scroll()) << "a move without a finger down scrolls nothing";
    s.close_view();
    s.show_achievements();
    EXPECT_DOUBLE_EQ(s.scroll(), 0) << "a view opens at its top";

    // Three entries fit without scrolling.
    Service few;
    few->show_achievements();
    EXPECT_DOUBLE_EQ(few->max_scroll(), 0);
}

TEST(LocalGamesServiceView, EarnedEntriesAndScoresMakeTheirRowsTaller) {
    // Long enough not to fit, so the content's height shows in how far it scrolls.
    ServiceCatalogue c;
    // The fields go by position: identifier, Spanish name and description, English name and
    // description.
    for (int i = 0; i < 20; ++i) c.achievements.push_back({"x." + std::to_string(i), "N", "D.", "N", "D."});
    for (const char* b : {"b1", "b2", "b3"}) c.leaderboards.push_back({b, "B", "", "B", ""});
    store::MemoryStorage storage;
    LocalGamesService l(storage, [] { return std::int64_t{0}; }, c);
    l.show_achievements();
    const double plain = l.max_scroll();
    // Unlocked while the view is open: the height follows the records at once, with no need to
    // open the view again.
    l.unlock_achievement("x.3");
    EXPECT_GT(l.max_scroll(), plain) << "an earned entry has a line for its date";
    l.unlock_achievement("not.in.the.catalogue");
    const double with_unknown = l.max_scroll();
    EXPECT_GT(with_unknown, plain) << "an identifier outside the catalogue gets a row of its own";
    l.close_view();
    l.show_leaderboards();
    const double empty_boards = l.max_scroll();
    // Each score is better than the one before, so all thirty enter their board, but only ten
    // remain to make rows.
    for (const char* b : {"b1", "b2", "b3"})
        for (int i = 0; i < 30; ++i) l.submit_score(b, i, "");
    EXPECT_GT(l.max_scroll(), empty_boards) << "each of the ten scores has a row";
}

TEST(LocalGamesServiceView, DrawsOnlyWhileOpen) {
    Service s;
    render::Canvas canvas;
    // A colour used as a marker: wherever it is still found, nothing was drawn.
    canvas.clear(render::Color::hex(0xFF00FF));
    s->draw_view(canvas);
    EXPECT_EQ(canvas.at(240, 400), render::Color::hex(0xFF00FF)) << "a closed view draws nothing";
    s->show_achievements();
    s->draw_view(canvas);
    EXPECT_NE(canvas.at(240, 400), render::Color::hex(0xFF00FF)) << "an open view covers the whole screen";
    // A point near the bottom left corner, to tell a full cover from a panel in the middle.
    EXPECT_NE(canvas.at(2, 798), render::Color::hex(0xFF00FF));
}

// --- The banner ----------------------------------------------------------------------------

TEST(LocalGamesServiceBanner, ShowsOncePerNewUnlockForAboutTwoSeconds) {
    Service s;
    EXPECT_EQ(s->banner(), std::nullopt);
    s->unlock_achievement("a.one");
    ASSERT_EQ(s->banner(), "a.one");
    // One frame short of the banner's time, so the single tick after it fixes the exact end.
    for (int i = 0; i < LocalGamesService::kBannerFrames - 1; ++i) s->tick();
    EXPECT_EQ(s->banner(), "a.one");
    s->tick();
    EXPECT_EQ(s->banner(), std::nullopt);

    s->unlock_achievement("a.one");
    EXPECT_EQ(s->banner(), std::nullopt) << "unlocked again: no banner";
    s->post_achievement("a.two", 50);
    EXPECT_EQ(s->banner(), std::nullopt) << "progress short of the end: no banner";
    s->post_achievement("a.two", 100);
    EXPECT_EQ(s->banner(), "a.two");
    s->tick();
    // Neither this nor the unlock below may queue a.two again; a repeat would come up in place of
    // a.three or after it.
    s->post_achievement("a.two", 100);
    s->unlock_achievement("a.two");  // already earned by its progress
    s->unlock_achievement("a.three");
    EXPECT_EQ(s->banner(), "a.two");
    // a.two has already had one tick, so it ends one tick before the loop does and a.three has
    // taken its place by the time of the check.
    for (int i = 0; i < LocalGamesService::kBannerFrames; ++i) s->tick();
    EXPECT_EQ(s->banner(), "a.three") << "the next one waits its turn";
    for (int i = 0; i < LocalGamesService::kBannerFrames; ++i) s->tick();
    EXPECT_EQ(s->banner(), std::nullopt);

    // a.one comes back from the storage as earned, so unlocking it is a repeat, although this
    // service has never shown its banner.
    s.reopen();
    s->unlock_achievement("a.one");
    EXPECT_EQ(s->banner(), std::nullopt) << "earned in an earlier session: no banner";
}

TEST(LocalGamesServiceBanner, IsDrawnAtTheTopOnlyWhileShowing) {
    Service s;
    const render::Color under = render::Color::hex(0x102030);
    render::Canvas canvas;
    canvas.clear(under);
    s->draw_banner(canvas);
    EXPECT_EQ(canvas.at(240, 50), under);
    s->unlock_achievement("a.one");
    // The banner must still be showing after these ticks, so kBannerFrames has to stay above 30.
    for (int i = 0; i < 30; ++i) s->tick();  // well into its rest
    s->draw_banner(canvas);
    EXPECT_NE(canvas.at(240, 50), under);
    EXPECT_EQ(canvas.at(240, 400), under) << "the banner keeps to the top of the screen";
}

// Whatever it announces, a catalogued name or a long identifier of no catalogue's, the
// banner keeps to its frame and shadow: a long name is cut short, never drawn past them.
TEST(LocalGamesServiceBanner, KeepsToItsFrameWhateverTheName) {
    // The letter takes two bytes in UTF-8. The loop adds one only while two more bytes fit, so it
    // never passes the limit or cuts a letter in half: with a limit of 9 bytes it would stop at 8,
    // four letters.
    std::string accented;
    while (accented.size() + 2 <= LocalGamesService::kMaxIdBytes) accented += "ñ";
    for (const std::string& id : {std::string("a.one"), std::string(LocalGamesService::kMaxIdBytes, 'W'), accented}) {
        for (const ServiceLanguage l : {ServiceLanguage::Spanish, ServiceLanguage::English}) {
            // A new service for each pair of name and language, since a name unlocked before would
            // show no banner.
            Service s;
            s->set_language(l);
            s->unlock_achievement(id);
            ASSERT_EQ(s->banner(), id);
            for (int i = 0; i < 30; ++i) s->tick();  // at rest
            const render::Color under = render::Color::hex(0x102030);
            render::Canvas canvas;
            canvas.clear(under);
            s->draw_banner(canvas);
            // The bounds start inside out, so the first changed pixel sets all four. Right and
            // bottom are one past the last changed pixel. With nothing drawn they stay at -1 and
            // the checks below fail.
            int left = render::Canvas::kWidth, right = -1, top = render::Canvas::kHeight, bottom = -1;
            for (int y = 0; y < render::Canvas::kHeight; ++y)
                for (int x = 0; x < render::Canvas::kWidth; ++x)
                    if (canvas.at(x, y) != under) {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y + 1);
                    }
            // The four checks ask for equality and not for a limit: the drawing must reach exactly
            // 3 pixels left of the frame, 6 right of it and 3 below it, and start at its top,
            // whatever the name's length.
            EXPECT_EQ(left, LocalGamesService::kBannerLeft - 3) << id;
            EXPECT_EQ(right, LocalGamesService::kBannerRight + 6) << id;
            EXPECT_EQ(top, LocalGamesService::kBannerTop) << id;
            EXPECT_EQ(bottom, LocalGamesService::kBannerTop + LocalGamesService::kBannerHeight + 3) << id;
        }
    }
}

// --- The catalogue -------------------------------------------------------------------------

TEST(ServiceCatalogue, ReadsItsEntriesAndSaysWhichLinesItSkipped) {
    const ServiceCatalogue c = ServiceCatalogue::parse(
        "# a comment\n"
        "\n"
        "achievement | a.one | Uno | El primero. | One | The first.\n"
        "achievement | a.bad | Malo | Sin inglés.\n"
        "leaderboard | b.one | Puntos | Points\n"
        "trophy | t.one | x | y\n"
        "achievement | a.one | Otra | Vez. | Again | Twice.\n"
        "leaderboard | b.two |  | Empty\n"
        "  leaderboard|b.three|Tres|Three  \r\n");
    ASSERT_EQ(c.achievements.size(), 1u);
    // The first entry for a.one wins; the repeated one, named "Otra", changes nothing.
    EXPECT_EQ(c.achievements[0].name(ServiceLanguage::Spanish), "Uno");
    EXPECT_EQ(c.achievements[0].description(ServiceLanguage::English), "The first.");
    ASSERT_EQ(c.leaderboards.size(), 2u);
    EXPECT_EQ(c.leaderboards[1].id, "b.three");
    EXPECT_EQ(c.leaderboards[1].name(ServiceLanguage::English), "Three");
    ASSERT_EQ(c.problems.size(), 4u);
    // rfind() with position 0 can match only at the start, so this asks whether the message begins
    // with the line's number.
    EXPECT_EQ(c.problems[0].rfind("line 4:", 0), 0u) << c.problems[0];
    EXPECT_EQ(c.problems[1].rfind("line 6:", 0), 0u) << c.problems[1];
    EXPECT_EQ(c.problems[2].rfind("line 7:", 0), 0u) << c.problems[2];
    EXPECT_EQ(c.problems[3].rfind("line 8:", 0), 0u) << c.problems[3];
}

// Every key the game reports, under its built-in identifier.
std::vector<std::string> game_achievement_ids() {
    // The list comes to 68: 38 animals, 14 power levels, 1 for all the powers, 14 for pixels and 1
    // for sharing.
    std::vector<std::string> ids;
    for (int n = 1; n <= 38; ++n) ids.push_back("orbelune.logro_animal_" + std::to_string(n));
    // Powers 1 to 3 have the levels 2 to 5, four each, and power 4 only the levels 2 and 3: 3 * 4
    // + 2 = 14.
    for (int p = 1; p <= 4; ++p)
        for (int l = 2; l <= (p == 4 ? 3 : 5); ++l)
            ids.push_back("orbelune.power" + std::to_string(p) + "_level" + std::to_string(l));
    ids.push_back("orbelune.powers_all_max");
    for (int n : {3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 27, 28, 29}) ids.push_back("orbelune.logro_pixeles_" + std::to_string(n));
    ids.push_back("orbelune.logro_compartir");
    return ids;
}

TEST(ServiceCatalogue, TheGamesCatalogueNamesEveryAchievementAndLeaderboardInBothLanguages) {
    const ServiceCatalogue& c = ServiceCatalogue::built_in();
    EXPECT_TRUE(c.problems.empty()) << c.problems.front();
    const std::vector<std::string> ids = game_achievement_ids();
    // The equal count, together with finding each of these distinct identifiers below, proves that
    // the catalogue has no entry beyond them.
    ASSERT_EQ(c.achievements.size(), ids.size()) << "one entry for each achievement, and no others";
    for (const std::string& id : ids) {
        const CatalogueEntry* e = c.achievement(id);
        ASSERT_NE(e, nullptr) << id;
        // Equal texts in both languages would mean an entry left untranslated, so a name that is
        // truly the same in both cannot pass here.
        EXPECT_NE(e->name_es, e->name_en) << id;
        EXPECT_NE(e->description_es, e->description_en) << id;
    }
    ASSERT_EQ(c.leaderboards.size(), 3u);
    for (const char* id : {"orbelune.record_puntos", "orbelune.record_partidas", "orbelune.record_omni"})
        EXPECT_NE(c.leaderboard(id), nullptr) << id;
}

TEST(ServiceCatalogue, TheGamesTextsFitTheirRows) {
    // A name on one line of the list, a description on at most two; and in the banner, which
    // is narrower, the name and its title whole, never cut short.
    const double column = 480 - 96 - 24;
    for (const CatalogueEntry& e : ServiceCatalogue::built_in().achievements) {
        for (ServiceLanguage l : {ServiceLanguage::Spanish, ServiceLanguage::English}) {
            EXPECT_LE(render::Canvas::measure_text("fuente_3", e.name(l)).width, column) << e.id;
            // The description is measured as one unbroken line. Two lines of 360 make 720, and the
            // 60 taken off leave room for a first line that breaks before its end because the next
            // word does not fit.
            EXPECT_LE(render::Canvas::measure_text("fuente_4", e.description(l)).width, 2 * column - 60) << e.id;
            EXPECT_LE(render::Canvas::measure_text("fuente_3", e.name(l)).width, LocalGamesService::kBannerTextWidth)
                << e.id;
        }
    }
    // The titles are written out here, so the check covers these exact words and has to be changed
    // along with them.
    for (const char* title : {"¡Logro desbloqueado!", "Achievement unlocked!"})
        EXPECT_LE(render::Canvas::measure_text("fuente_4", title).width, LocalGamesService::kBannerTextWidth) << title;
}

}  // namespace
}  // namespace orb::platform
