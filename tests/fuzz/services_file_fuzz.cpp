// The local games service's file on any text: reading never fails, what is kept stays within
// its bounds, the file it writes back reads back as itself (sections of no one's included)
// and fits its read bound, and calls after it still keep the leaderboards' order.
//
// Input: the file's text, then (after the first NUL byte, if any) calls to make: three bytes
// each (what, identifier, value), the identifiers drawn from a small set so they meet the
// records the text may hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/local_games_service.hpp"
#include "platform/store/storage.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const orb::platform::ServiceCatalogue& catalogue() {
    static const orb::platform::ServiceCatalogue c = orb::platform::ServiceCatalogue::parse(
        "achievement | a | A | A. | A | A.\nachievement | b | B | B. | B | B.\nleaderboard | p | P | P\n");
    return c;
}

void check_bounds(const orb::platform::LocalGamesService& s) {
    using S = orb::platform::LocalGamesService;
    check(s.achievement_ids().size() <= catalogue().achievements.size() + S::kExtraIds);
    check(s.leaderboard_ids().size() <= catalogue().leaderboards.size() + S::kExtraIds);
    for (const std::string& id : s.leaderboard_ids()) {
        const auto top = s.top(id);
        check(top.size() <= S::kTopSize);
        for (std::size_t i = 1; i < top.size(); ++i) check(top[i - 1].value >= top[i].value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = all.find('\0');
    const std::string_view ops = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);

    orb::store::MemoryStorage storage;
    storage.set_text(std::string(all.substr(0, nul)));
    std::int64_t now = 1;
    orb::platform::LocalGamesService s(storage, [&now] { return now; }, catalogue());
    check_bounds(s);
    // What it kept, written back, is read back as exactly that, and fits what it reads.
    const std::string once = s.serialize();
    check(once.size() <= orb::platform::LocalGamesService::kMaxFileBytes);
    {
        orb::store::MemoryStorage again;
        again.set_text(once);
        orb::platform::LocalGamesService t(again, [] { return std::int64_t{0}; }, catalogue());
        check(t.serialize() == once);
        check(again.writes() == 0);
    }

    static const char* const kIds[] = {"a", "b", "p", "q", "x y", ""};
    for (std::size_t i = 0; i + 3 <= ops.size(); i += 3) {
        ++now;
        const std::string id = kIds[static_cast<unsigned char>(ops[i + 1]) % 6];
        const double v = static_cast<signed char>(ops[i + 2]);
        switch (static_cast<unsigned char>(ops[i]) % 4) {
            case 0: s.unlock_achievement(id); break;
            case 1: s.post_achievement(id, v); break;
            case 2: s.submit_score(id, v, ""); break;
            default: s.sign_in(); break;
        }
        s.tick();
    }
    check_bounds(s);
    check(!storage.text() || *storage.text() == s.serialize() || storage.writes() == 0);
    return 0;
}
