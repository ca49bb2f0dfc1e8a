// The platform's games service (a phone's sign-in, achievements and leaderboards), spoken in
// the service's own identifiers. The game turns its keys into identifiers before calling.
//
// Every call is fire-and-forget and must be accepted in any state; an implementation that
// cannot deliver does nothing. Nothing here waits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orb::platform {

// The longest identifier the game gives a games service. The local service keeps each one in
// its file as written, so it must stay short and within one quoted value of it.
inline constexpr std::size_t kMaxServiceIdBytes = 128;

// Whether an identifier can be given to every games service the game talks to: 1 to
// kMaxServiceIdBytes bytes, without control characters (a line break would tear the local
// service's file) or quotes (its store drops them from values), and no blank at either end.
// The services drop any other.
inline bool is_service_id(std::string_view id) {
    if (id.empty() || id.size() > kMaxServiceIdBytes) return false;
    for (const char ch : id) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '"') return false;
    }
    return id.front() != ' ' && id.back() != ' ';
}

class GamesService {
public:
    virtual ~GamesService() = default;
    virtual bool available() = 0;
    // "true" when signed in, "false" when not (other answers are possible and tolerated).
    virtual std::string sign_in_state() = 0;
    // Starts a sign-in; its outcome shows in sign_in_state() some frames later.
    virtual void sign_in() = 0;
    virtual void show_achievements() = 0;
    virtual void show_leaderboards() = 0;
    virtual void unlock_achievement(std::string_view id) = 0;
    virtual void post_achievement(std::string_view id, double percent) = 0;
    virtual void submit_score(std::string_view leaderboard_id, double value, std::string_view tag) = 0;
};

// Where there is no games service at all: unavailable, never signed in, every call accepted
// and dropped.
class NoGamesService final : public GamesService {
public:
    bool available() override { return false; }
    std::string sign_in_state() override { return "false"; }
    void sign_in() override {}
    void show_achievements() override {}
    void show_leaderboards() override {}
    void unlock_achievement(std::string_view) override {}
    void post_achievement(std::string_view, double) override {}
    void submit_score(std::string_view, double, std::string_view) override {}
};

}  // namespace orb::platform
