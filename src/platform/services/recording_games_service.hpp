// A games service that delivers nothing and remembers what it was told, for the headless
// runner and the tests: its availability and sign-in state are set from outside, and a
// sign-in can be scripted to succeed, fail or answer something odd.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/games_service.hpp"

namespace orb::platform {

class RecordingGamesService final : public GamesService {
public:
    // One call as the service got it, in the service's identifiers.
    struct Call {
        std::string op;  // "sign_in", "show_achievements", "show_leaderboards", "unlock", "post", "submit"
        std::string id;
        double value = 0;
        std::string tag;
    };

    bool available() override { return available_; }
    std::string sign_in_state() override { return state_; }
    void sign_in() override {
        record("sign_in", "", 0, "");
        if (outcome_) state_ = *outcome_;
    }
    void show_achievements() override { record("show_achievements", "", 0, ""); }
    void show_leaderboards() override { record("show_leaderboards", "", 0, ""); }
    void unlock_achievement(std::string_view id) override { record("unlock", id, 0, ""); }
    void post_achievement(std::string_view id, double percent) override { record("post", id, percent, ""); }
    void submit_score(std::string_view id, double value, std::string_view tag) override {
        record("submit", id, value, tag);
    }

    void set_available(bool on) { available_ = on; }
    void set_signed_in(bool on) { state_ = on ? "true" : "false"; }
    // Any answer at all, for a service that says neither "true" nor "false".
    void set_sign_in_state(std::string state) { state_ = std::move(state); }
    // What the sign-in state reads after the next sign-in: "true" (it succeeds), "false"
    // (it fails), anything else; nullopt leaves the state as it is (still running).
    void set_sign_in_outcome(std::optional<std::string> state) { outcome_ = std::move(state); }

    // The most recent calls, oldest first (a long session keeps only the last kMaxCalls).
    std::vector<Call> calls;
    static constexpr std::size_t kMaxCalls = 4096;

private:
    void record(std::string_view op, std::string_view id, double value, std::string_view tag) {
        if (calls.size() >= kMaxCalls) calls.erase(calls.begin(), calls.begin() + kMaxCalls / 2);
        calls.push_back({std::string(op), std::string(id), value, std::string(tag)});
    }

    bool available_ = false;
    std::string state_ = "false";
    std::optional<std::string> outcome_;
};

}  // namespace orb::platform
