// The game's side of the games service. The game speaks in keys (`logro_animal_1`,
// `record_puntos`, ...); this turns each key into its identifier through the configuration
// and hands the call to the platform's service, with the empty tag on every score.
//
// It keeps no state of the service's: every question goes to the platform as it is asked.
// It only remembers the most recent calls, by key, so the headless state and the tests can
// tell what the game reported.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/games_service.hpp"
#include "services/config.hpp"

namespace orb::services {

class Games {
public:
    struct Call {
        std::string op;  // "sign_in_state", "sign_in", "show_achievements", "show_leaderboards",
                         // "unlock", "post", "submit"
        std::string key;
        double value = 0;
    };

    Games(platform::GamesService& service, ServicesConfig config)
        : service_(service), config_(std::move(config)) {}

    bool available() const { return service_.available(); }
    // The game's own question (start-up, the sign-in button); remembered among the calls.
    std::string sign_in_state();
    void sign_in();
    void show_achievements();
    void show_leaderboards();
    void unlock_achievement(std::string_view key);
    void post_achievement(std::string_view key, double percent);
    void submit_score(std::string_view key, double value);

    const ServicesConfig& config() const { return config_; }
    // The service itself, for reports that must not count as the game's calls.
    platform::GamesService& service() const { return service_; }

    // The most recent calls, oldest first (a long session keeps only the last kMaxCalls).
    const std::vector<Call>& calls() const { return calls_; }
    void forget_calls() { calls_.clear(); }
    static constexpr std::size_t kMaxCalls = 4096;

private:
    void record(std::string_view op, std::string_view key, double value);
    // The identifier of a key; a key the configuration lacks is noted as a miss and sent as
    // it is, so a call is never lost.
    std::string_view id_of(std::string_view key);

    platform::GamesService& service_;
    ServicesConfig config_;
    std::vector<Call> calls_;
};

}  // namespace orb::services
