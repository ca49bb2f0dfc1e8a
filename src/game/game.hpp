// The game's one entry point for every frontend: given this frame's input, advance one frame
// and draw into the canvas; sound goes to the mixer the frontend drains.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "context/ctx.hpp"
#include "platform/engine/engine.hpp"
#include "platform/render/canvas.hpp"
#include "platform/store/storage.hpp"

namespace orb {

struct GameConfig {
    std::uint64_t seed = 1;
    // The scene to open. "start" is the real start-up; any other scene is opened directly
    // after the basic state has been loaded (for tests, screenshots and replays).
    std::string start_scene = "start";
    // The games service's identifiers and the share link's parts: the built-in values, or a
    // deployment's file read over them by the frontend.
    services::ServicesConfig services;
    // The LAN test scenes' network, which outlives the game (none: they play as with no
    // server), and their address and port.
    platform::net::Network* network = nullptr;
    net::LanSettings lan;
};

class Game {
public:
    Game(store::Storage& storage, platform::Device& device, platform::GamesService& games,
         audio::Mixer* mixer, GameConfig config);
    ~Game();

    void frame(std::span<const engine::InputEvent> input, render::Canvas& canvas);
    // Steps without drawing (fast-forwarding a replay).
    void step(std::span<const engine::InputEvent> input);
    void draw(render::Canvas& canvas);

    // The frontend ends the application when this turns true (the menu's exit).
    bool quit_requested() const { return quit_; }
    void request_quit() { quit_ = true; }
    // Puts the save file on durable storage; frontends call it on pause and close.
    void flush();

    // The colour behind the scene, for the frontend's bars around the view.
    render::Color background() const { return engine_->background; }
    // Drawing without the camera's shake (the player prefers reduced motion). Only the
    // picture changes: the game's rules and random draws stay the same, so replays match.
    void set_reduced_motion(bool on) { reduced_motion_ = on; }
    bool reduced_motion() const { return reduced_motion_; }

    Ctx& ctx() { return *ctx_; }
    engine::Engine& engine() { return *engine_; }
    state::GameState& state() { return ctx_->st; }
    std::uint64_t frames() const { return engine_->frame_number(); }

private:
    state::SaveFile save_;
    std::unique_ptr<Ctx> ctx_;
    engine::KindTable kinds_;
    std::unique_ptr<engine::Engine> engine_;
    bool quit_ = false;
    bool reduced_motion_ = false;
};

// Every entity kind of the game, by name.
engine::KindTable make_kind_table();

// Whether a scene name is one of the game's scenes.
bool is_scene(std::string_view name);

}  // namespace orb
