// The games service as the three frontends run it: which service the game talks to, and
// the one place that puts the service's own views and banner on the screen.
//
// While one of the service's views is open the game is not stepped (as a phone's overlay
// pauses the app under it): every input event goes to the view, and the game's frame count
// and state stay where they were. When the view closes, the game's picture comes back as it
// was and the next frame steps the game again. A recorded session counts the view's frames
// and keeps its input, so its replay with the local service is the same. A banner for a new unlock is drawn over the
// game's finished frame, so it can never change the game.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/options.hpp"
#include "game/game.hpp"
#include "platform/services/local_games_service.hpp"
#include "services/games_service.hpp"

namespace orb::app {

// The game names its achievements and leaderboards by key; a platform's service by
// identifier. The built-in identifier of a key is this prefix and the key.
inline constexpr std::string_view kIdentifierPrefix = "orbelune.";

// The game's calls, by key, handed to a platform's service by identifier.
class KeyedGamesService final : public services::GamesService {
public:
    explicit KeyedGamesService(platform::GamesService& service) : service_(service) {}
    bool available() override { return service_.available(); }
    std::string sign_in_state() override { return service_.sign_in_state(); }
    void sign_in() override { service_.sign_in(); }
    void show_achievements() override { service_.show_achievements(); }
    void show_leaderboards() override { service_.show_leaderboards(); }
    void unlock_achievement(std::string_view key) override { service_.unlock_achievement(id(key)); }
    void post_achievement(std::string_view key, double percent) override {
        service_.post_achievement(id(key), percent);
    }
    void submit_score(std::string_view key, double value) override { service_.submit_score(id(key), value, ""); }

private:
    static std::string id(std::string_view key) { return std::string(kIdentifierPrefix) + std::string(key); }
    platform::GamesService& service_;
};

// A frontend's games service: the platform's (none or local), with its storage, and the game's
// view of it.
struct GamesSetup {
    std::unique_ptr<store::Storage> storage;  // the local service's own file or key
    std::unique_ptr<platform::GamesService> service;
    platform::LocalGamesService* local = nullptr;  // the service, when it is the local one
    std::unique_ptr<services::GamesService> for_game;
};

// The file of the local service beside the save, in the save's folder.
inline constexpr std::string_view kServiceFileName = "services.ini";

// `storage` is used only by the local service.
GamesSetup make_games(GamesServiceChoice choice, std::unique_ptr<store::Storage> storage,
                      platform::LocalGamesService::Clock clock);

class GamesOverlay {
public:
    // `local` is null when the game runs without the local service: frame() is then
    // exactly Game::frame.
    GamesOverlay(Game& game, platform::LocalGamesService* local) : game_(game), local_(local) {}

    // One frame: the game's, or the open view's. Returns whether the game was stepped with
    // `input` (false while a view took it).
    bool frame(std::span<const engine::InputEvent> input, render::Canvas& canvas);
    // The picture as it stands, without a step.
    void draw(render::Canvas& canvas);
    bool view_open() const { return local_ && local_->view() != platform::LocalGamesService::View::None; }
    // The frames run so far, the view's included: a session is recorded by these, so that
    // its replay with the local service opens and closes the view at the same moments.
    // Without a view ever open it is the game's frame count.
    std::uint64_t frames() const { return frames_; }
    // The save and the service's file, on durable storage.
    void flush();

private:
    void follow_language();

    Game& game_;
    platform::LocalGamesService* local_;
    std::uint64_t frames_ = 0;
};

}  // namespace orb::app
