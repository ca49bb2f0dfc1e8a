/*
 * Forwards the game's calls to the platform's service. Each call is recorded first and sent
 * second, so the list also holds calls the service may turn down. The list keeps the game's own
 * key, while the service gets what id_of makes of it.
 */
#include "services/games.hpp"

#include "platform/assets/misses.hpp"

namespace orb::services {

namespace {

constexpr std::string_view kNoTag = "";  // every score goes with the empty tag

}  // namespace

std::string Games::sign_in_state() {
    record("sign_in_state", "", 0);
    return service_.sign_in_state();
}

void Games::sign_in() {
    record("sign_in", "", 0);
    service_.sign_in();
}

void Games::show_achievements() {
    record("show_achievements", "", 0);
    service_.show_achievements();
}

void Games::show_leaderboards() {
    record("show_leaderboards", "", 0);
    service_.show_leaderboards();
}

void Games::unlock_achievement(std::string_view key) {
    record("unlock", key, 0);
    service_.unlock_achievement(id_of(key));
}

void Games::post_achievement(std::string_view key, double percent) {
    record("post", key, percent);
    service_.post_achievement(id_of(key), percent);
}

void Games::submit_score(std::string_view key, double value) {
    record("submit", key, value);
    service_.submit_score(id_of(key), value, kNoTag);
}

void Games::record(std::string_view op, std::string_view key, double value) {
    // Dropping half at once keeps erasing from the front rare: at 4096 calls the oldest 2048 go,
    // and the next 2048 calls are added without moving anything.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back({std::string(op), std::string(key), value});
}

std::string_view Games::id_of(std::string_view key) {
    // The result views either config_ or the caller's key, so it is meant for immediate use.
    const std::string_view id = config_.id(key);
    if (!id.empty()) return id;
    assets::note_miss("games key", key);
    return key;
}

}  // namespace orb::services
