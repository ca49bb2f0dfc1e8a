// The context every entity event receives: the engine, the game state, the save file, the
// random generators, sound, and the device and games service behind their interfaces.
// The game is reached through this object only; nothing of it is global.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/assets/misses.hpp"
#include "platform/audio/audio.hpp"
#include "platform/device.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/rng.hpp"
#include "net/lan_settings.hpp"
#include "platform/net/network.hpp"
#include "services/games.hpp"
#include "state/game_state.hpp"
#include "state/save_file.hpp"
#include "state/save_keys.hpp"

namespace orb {

struct Ctx {
    Ctx(state::SaveFile& save_file, platform::Device& dev, platform::GamesService& service,
        services::ServicesConfig services_config, audio::Mixer* sound_mixer, std::uint64_t seed)
        : save(save_file), device(dev), games(service, std::move(services_config)), mixer(sound_mixer), rng(seed),
          fx(seed ^ 0xF00DF00DF00DF00Dull), looks(seed ^ 0x1EE71EE71EE71EE7ull), seed_base(seed) {}

    engine::Engine& eng() { return *engine; }
    // What draw hooks get: they see the game but cannot change it, nor step the rules'
    // generator (only `fx`, whose draws never change a replay).
    const engine::Engine& eng() const { return *engine; }

    // Plays a sound effect once, only while the sound setting is on. An unknown name is
    // noted as a miss whether or not sound is on, so a headless run finds it too.
    void play(std::string_view sound) {
        if (!assets::use_sound(sound)) return;
        if (st.sonido && mixer) mixer->play(sound);
    }

    // A haptic pulse, only while the vibration setting is on (read from the save once, then
    // kept up to date by the options switch).
    void vibrate(int ms) {
        if (!vibracion) vibracion = save.open().read(state::keys::kVibration) != 0;
        if (*vibracion) device.vibrate(ms);
    }

    // Gives the rules' generator a fresh seed: real entropy where the device has it, else a
    // seed derived from the game's own, so headless runs repeat exactly.
    void reseed() {
        ++reseeds;
        if (auto e = device.entropy())
            rng.reseed(*e);
        else
            rng.reseed(seed_base * 0x9E3779B97F4A7C15ull + reseeds);
    }

    engine::Engine* engine = nullptr;
    std::function<void()> quit;  // ends the application (the frontend closes it)
    state::GameState st;
    state::SaveFile& save;
    platform::Device& device;
    services::Games games;  // the games service, called by key
    audio::Mixer* mixer;
    engine::Rng rng;  // every draw of the game's rules
    mutable engine::Rng fx;  // purely visual draws (shake); never changes a replay
    // The part of the view's offset that is only the camera's shake (a fast drop's landing):
    // a frontend whose player asked for less motion draws without it (the draws behind it
    // still happen).
    double view_shake = 0;
    // An offset of the picture alone (the death's shake): it moves what is drawn, never the
    // view that turns a touch into scene coordinates, so a tap lands where the finger is
    // whether the effects are on, off or stilled.
    double picture_shake = 0;
    // The draws of the run's effects alone. Apart from `fx` because some of `fx`'s draws
    // (the rising texts' scatter, the landing shake under a finger) show in the state, and an
    // effect switched off must not shift them.
    mutable engine::Rng looks;
    // The run's purely visual effects (bursts, rings, flashes, the death's shake). Off, the
    // game plays exactly the same: a test holds the two side by side.
    bool effects = true;
    std::optional<bool> vibracion;  // the haptics setting, once read
    // The animal the animals screen opens on, once, instead of the selected one: the grid
    // sends a tap on an animal sold for omniblocks there, to its buy button.
    std::optional<int> animals_screen_opens_on;
    std::uint64_t seed_base;
    std::uint64_t reseeds = 0;

    // The LAN test link: the network its scenes use (none by default: they play as with no
    // server) and where the client finds the server.
    platform::net::Network& net() { return *network; }
    platform::net::Network* network = &platform::net::no_network();
    net::LanSettings lan;
};

}  // namespace orb
