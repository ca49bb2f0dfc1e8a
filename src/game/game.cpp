#include "game/game.hpp"

#include <algorithm>
#include <stdexcept>

#include "game/scenes.hpp"
#include "shared/colours.hpp"
#include "state/startup.hpp"

namespace orb {

Game::Game(store::Storage& storage, platform::Device& device, platform::GamesService& games,
           audio::Mixer* mixer, GameConfig config)
    : save_(storage), kinds_(make_kind_table()) {
    // The save is stored at most once per frame, as it stands at the frame's end.
    save_.set_batched(true);
    // A scene without its layout would open as an empty screen: refuse to start instead.
    if (const auto missing = game::scene_without_layout())
        throw std::logic_error("the scene '" + *missing + "' has no layout in assets/scenes");
    ctx_ = std::make_unique<Ctx>(save_, device, games, std::move(config.services), mixer, config.seed);
    ctx_->quit = [this] { quit_ = true; };
    engine_ = std::make_unique<engine::Engine>(kinds_, game::scene_order(), *ctx_);
    ctx_->engine = engine_.get();
    if (config.network) ctx_->network = config.network;
    ctx_->lan = config.lan;
    engine_->set_network(ctx_->network);
    engine_->background = shared::kSky;
    engine_->set_layout_of(game::scene_layout);
    // The back key's answer for every scene is the scene table's.
    engine_->set_key_answer([this](engine::Key k) {
        if (k == engine::Key::Back) game::answer_back_key(*ctx_);
    });
    engine_->set_scene_start([this](std::string_view scene) {
        // A scene ends without its entities' destroy events: a shake cut short by leaving or
        // restarting must not carry its offset into the new scene.
        ctx_->view_shake = 0;
        ctx_->picture_shake = 0;
        game::run_scene_setup(*ctx_, scene);
        // Scene changes are the moments the save file goes to durable storage.
        save_.flush();
    });

    if (config.start_scene != "start") {
        state::load_basic_state(*ctx_);
        ctx_->st.idiomas = save_.open().read(state::keys::kLanguage);
        ctx_->st.color = shared::kSky;
    }
    engine_->start(config.start_scene);
    save_.commit();
}

Game::~Game() { flush(); }

void Game::step(std::span<const engine::InputEvent> input) {
    engine_->step_frame(input);
    save_.commit();
}

void Game::draw(render::Canvas& canvas) {
    ctx_->rng.lock(true);
    const double view_y = engine_->view_y;
    if (reduced_motion_)
        engine_->view_y -= ctx_->view_shake;
    else
        engine_->view_y += ctx_->picture_shake;
    engine_->draw(canvas);
    engine_->view_y = view_y;
    ctx_->rng.lock(false);
}

void Game::frame(std::span<const engine::InputEvent> input, render::Canvas& canvas) {
    step(input);
    draw(canvas);
}

void Game::flush() { save_.flush(); }

bool is_scene(std::string_view name) {
    const auto order = game::scene_order();
    return std::find(order.begin(), order.end(), name) != order.end();
}

}  // namespace orb
