// The phone's games service as the game uses it: sign-in, achievements and leaderboards.
//
// Every call is fire-and-forget and must be accepted in any state; an implementation that
// cannot deliver simply does nothing. The game keeps no service state of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orb::services {

class GamesService {
public:
    virtual ~GamesService() = default;
    virtual bool available() = 0;
    // "true" when signed in, "false" when not (other answers are possible and tolerated).
    virtual std::string sign_in_state() = 0;
    virtual void sign_in() = 0;
    virtual void show_achievements() = 0;
    virtual void show_leaderboards() = 0;
    virtual void unlock_achievement(std::string_view key) = 0;
    virtual void post_achievement(std::string_view key, double percent) = 0;
    virtual void submit_score(std::string_view leaderboard_key, double value) = 0;
};

// Where no games service exists: unavailable, never signed in, every call accepted and
// remembered (so tests and the headless state can tell what the game reported).
class OfflineGamesService : public GamesService {
public:
    struct Call {
        std::string op;
        std::string key;
        double value = 0;
    };

    bool available() override { return available_; }
    std::string sign_in_state() override {
        record("sign_in_state", "", 0);
        return signed_in_ ? "true" : "false";
    }
    void sign_in() override { record("sign_in", "", 0); }
    void show_achievements() override { record("show_achievements", "", 0); }
    void show_leaderboards() override { record("show_leaderboards", "", 0); }
    void unlock_achievement(std::string_view key) override { record("unlock", key, 0); }
    void post_achievement(std::string_view key, double percent) override { record("post", key, percent); }
    void submit_score(std::string_view key, double value) override { record("submit", key, value); }

    // A stand-in for a present service, for tests of the layouts that depend on it.
    void set_available(bool on) { available_ = on; }
    void set_signed_in(bool on) { signed_in_ = on; }

    // The most recent calls, oldest first (a long session keeps only the last kMaxCalls).
    std::vector<Call> calls;
    static constexpr std::size_t kMaxCalls = 4096;

private:
    void record(std::string_view op, std::string_view key, double value) {
        if (calls.size() >= kMaxCalls) calls.erase(calls.begin(), calls.begin() + kMaxCalls / 2);
        calls.push_back({std::string(op), std::string(key), value});
    }

    bool available_ = false;
    bool signed_in_ = false;
};

}  // namespace orb::services
