// Runs the real game headless for tests: a fresh save (in memory, optionally pre-filled), a
// seed, input injected frame by frame, and access to entities, the game state and the save.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "app/headless/runner.hpp"
#include "platform/assets/misses.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/ini.hpp"
#include "platform/store/storage.hpp"

namespace orb::testing {

class GameRun {
public:
    explicit GameRun(std::string scene = "start", std::uint64_t seed = 1,
                     std::optional<std::string> save_text = std::nullopt,
                     services::ServicesConfig services = {}) {
        // Misses are counted per process: a run reports only its own, whatever ran before it
        // in the same test binary.
        assets::clear_misses();
        storage.set_text(std::move(save_text));
        GameConfig cfg;
        cfg.seed = seed;
        cfg.start_scene = std::move(scene);
        cfg.services = std::move(services);
        game = std::make_unique<Game>(storage, device, games, nullptr, cfg);
    }
    // A game with a configuration of its own (a network, the LAN settings).
    explicit GameRun(GameConfig cfg, std::optional<std::string> save_text = std::nullopt) {
        assets::clear_misses();
        storage.set_text(std::move(save_text));
        game = std::make_unique<Game>(storage, device, games, nullptr, std::move(cfg));
    }

    // Queue input for the next frame.
    void press(double x, double y) { queue({engine::InputEvent::Type::Press, x, y}); }
    void move(double x, double y) { queue({engine::InputEvent::Type::Move, x, y}); }
    void release(double x, double y) { queue({engine::InputEvent::Type::Release, x, y}); }
    void key(engine::Key k) {
        engine::InputEvent ev;
        ev.type = engine::InputEvent::Type::KeyDown;
        ev.key = k;
        queue(ev);
    }
    // Press in the next frame, release in the one after; steps both.
    void tap(double x, double y) {
        press(x, y);
        step();
        release(x, y);
        step();
    }

    // Steps (and draws) n frames, delivering the queued input with the first.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game->frame(pending_, canvas);
            pending_.clear();
        }
    }
    // Steps until the scene changes or the frame budget runs out; true if it changed.
    bool step_until_scene(std::string_view scene, int max_frames) {
        for (int i = 0; i < max_frames && eng().scene() != scene; ++i) step();
        return eng().scene() == scene;
    }

    // Plays an input script in the headless runner's format (`<frame> press|move|release x y`,
    // `<frame> key back|enter|left`; frames count from this call, 1 being the next frame) for
    // `frames` frames.
    void play_script(const std::string& script, int frames) {
        std::ostringstream err;
        const auto parsed = headless::parse_script(script, "script", err);
        ASSERT_TRUE(parsed.has_value()) << err.str();
        for (int f = 1; f <= frames; ++f) {
            const auto it = parsed->find(static_cast<std::uint64_t>(f));
            if (it != parsed->end())
                for (const engine::InputEvent& ev : it->second) queue(ev);
            step();
        }
    }

    engine::Engine& eng() { return game->engine(); }
    // What the game reported to the games service, by key, oldest first.
    const std::vector<services::Games::Call>& calls() { return game->ctx().games.calls(); }
    Ctx& ctx() { return game->ctx(); }
    state::GameState& st() { return game->state(); }
    std::string_view scene() { return eng().scene(); }

    // A stored value as text, exactly as the file holds it (after unquoting). Between two
    // frames: what this frame has written so far is stored first, as the frame's end would.
    std::optional<std::string> saved(std::string_view section, std::string_view key) {
        game->ctx().save.commit();
        if (!storage.text()) return std::nullopt;
        const auto doc = store::IniDocument::parse(*storage.text());
        const auto v = doc.get(section, key);
        return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
    }
    double saved_encoded(std::string_view section, std::string_view key, std::string_view def = "MA==") {
        return game->ctx().save.open().read_encoded(section, key, def);
    }
    double saved_plain(std::string_view section, std::string_view key, double def = 0) {
        return game->ctx().save.open().read_plain(section, key, def);
    }

    store::MemoryStorage storage;
    platform::RecordingDevice device;
    platform::RecordingGamesService games;  // the service as the platform sees it, by identifier
    std::unique_ptr<Game> game;
    render::Canvas canvas;

private:
    void queue(engine::InputEvent ev) { pending_.push_back(ev); }
    std::vector<engine::InputEvent> pending_;
};

}  // namespace orb::testing
