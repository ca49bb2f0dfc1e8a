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

namespace orb::app {

// A frontend's games service: the platform's (none or local), with its storage.
struct GamesSetup {
    std::unique_ptr<store::Storage> storage;  // the local service's own file or key
    std::unique_ptr<platform::GamesService> service;
    platform::LocalGamesService* local = nullptr;  // the service, when it is the local one
};

// The file of the local service beside the save, in the save's folder.
inline constexpr std::string_view kServiceFileName = "services.ini";

// The local service's file in the save folder `dir`: read within the service's bound, and
// named as the games service's file in every message, never as the save.
std::unique_ptr<store::FileStorage> service_file(const std::string& dir);

// `storage` is used only by the local service.
GamesSetup make_games(GamesServiceChoice choice, std::unique_ptr<store::Storage> storage,
                      platform::LocalGamesService::Clock clock);

// The wall clock of this place, in seconds since 1970-01-01 00:00: the desktop and the page
// date what the player earns by it.
std::int64_t local_wall_seconds();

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
