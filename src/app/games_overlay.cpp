#include "app/games_overlay.hpp"

#include <ctime>

namespace orb::app {

GamesSetup make_games(GamesServiceChoice choice, std::unique_ptr<store::Storage> storage,
                      platform::LocalGamesService::Clock clock) {
    GamesSetup g;
    if (choice == GamesServiceChoice::Local) {
        g.storage = std::move(storage);
        auto local = std::make_unique<platform::LocalGamesService>(*g.storage, std::move(clock));
        g.local = local.get();
        g.service = std::move(local);
    } else {
        g.service = std::make_unique<platform::NoGamesService>();
    }
    return g;
}

std::unique_ptr<store::FileStorage> service_file(const std::string& dir) {
    store::FileRole role;
    role.name = "the games service's file";
    role.folder = "the games service's folder";
    role.without = "without writing it";
    role.max_read = platform::LocalGamesService::kMaxFileBytes;
    return std::make_unique<store::FileStorage>(dir + "/" + std::string(kServiceFileName), std::move(role));
}

std::int64_t local_wall_seconds() {
    const std::time_t now = std::time(nullptr);
    std::tm here{};
    if (!localtime_r(&now, &here)) return static_cast<std::int64_t>(now);
    return static_cast<std::int64_t>(now) + here.tm_gmtoff;
}

void GamesOverlay::follow_language() {
    // The service speaks the game's language: Spanish when it is chosen, English otherwise.
    local_->set_language(game_.state().idiomas == 1 ? platform::ServiceLanguage::Spanish
                                                    : platform::ServiceLanguage::English);
}

bool GamesOverlay::frame(std::span<const engine::InputEvent> input, render::Canvas& canvas) {
    ++frames_;
    if (!local_) {
        game_.frame(input, canvas);
        return true;
    }
    bool stepped = false;
    if (view_open()) {
        // The view has the screen: the game waits under it and hears nothing. Whatever
        // follows the event that closed it in the same frame goes with it.
        for (const engine::InputEvent& ev : input) {
            if (!view_open()) break;
            local_->view_input(ev);
        }
    } else {
        game_.frame(input, canvas);
        stepped = true;
    }
    local_->tick();
    follow_language();
    if (view_open())
        local_->draw_view(canvas);
    else if (!stepped)
        game_.draw(canvas);  // the view just closed: the game's picture as it was
    local_->draw_banner(canvas);
    return stepped;
}

void GamesOverlay::draw(render::Canvas& canvas) {
    game_.draw(canvas);
    if (!local_) return;
    follow_language();
    if (view_open()) local_->draw_view(canvas);
    local_->draw_banner(canvas);
}

void GamesOverlay::flush() {
    game_.flush();
    if (local_) local_->flush();
}

}  // namespace orb::app
