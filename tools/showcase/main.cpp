// Takes the README's pictures of real play: a run at level 20 played by a simple autopilot
// (it jumps over blocks of another colour), and the main menu with a games service present.
//
//   showcase <out_dir>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/render/png.hpp"
#include "platform/store/base64.hpp"
#include "platform/store/storage.hpp"
#include "run/player/personaje.hpp"
#include "run/world.hpp"

namespace {

using orb::engine::Entity;
using orb::engine::InputEvent;

// A block of another colour coming close to the animal: time to jump.
bool danger(orb::Game& game) {
    auto& eng = game.engine();
    const auto* a = eng.first<orb::run::Personaje>();
    const auto* w = eng.first<orb::run::World>();
    if (!a || !w) return false;
    for (const char* kind : {"a_esquivar", "a_esquivar_2", "a_esquivar_8", "a_esquivar_4", "a_glitch"}) {
        for (const Entity* e : eng.all(kind)) {
            const double dx = e->x - a->x, dy = e->y - a->y;
            const bool near = std::abs(dx) < 70 && dy < 20 && dy > -110;
            const bool wrong = std::string(kind) == "a_glitch" || std::string(kind) == "a_esquivar_8" ||
                               e->frame_index() != w->colour();
            if (near && wrong) return true;
        }
    }
    return false;
}

int in_flight(orb::engine::Engine& eng) {
    int n = 0;
    for (const char* kind : {"a_esquivar", "a_esquivar_2", "a_esquivar_3", "a_esquivar_4", "a_esquivar_5",
                             "a_esquivar_6", "a_esquivar_7", "a_esquivar_8", "a_glitch", "margarita", "cohete"}) {
        // Count only what is on screen.
        for (const Entity* e : eng.all(kind)) n += e->x > 0 && e->x < 480 && e->y > 0 && e->y < 800;
    }
    return n;
}

// Plays a run and keeps the busiest picture with a floating text, between two frames.
int run_shot(const std::string& out, std::uint64_t seed, int from, int to) {
    orb::store::MemoryStorage storage;
    storage.set_text("[exp]\ntot=\"" + orb::store::base64_encode("186495") + "\"\ntom=1\n[Juego]\nIdioma=2\n" +
                     "[pixeles]\nomni=\"" + orb::store::base64_encode("120") + "\"\nazul=\"" +
                     orb::store::base64_encode("14") + "\"\nrojo=\"" + orb::store::base64_encode("9") + "\"\n");
    orb::platform::RecordingDevice device;
    orb::platform::RecordingGamesService games;
    orb::GameConfig cfg;
    cfg.seed = seed;
    cfg.start_scene = "r_inicio";
    orb::Game game(storage, device, games, nullptr, cfg);
    orb::render::Canvas canvas, best;
    int best_score = -1;
    int held = 0;
    for (int f = 0; f < to; ++f) {
        std::vector<InputEvent> in;
        auto* a = game.engine().first<orb::run::Personaje>();
        if (!a) break;  // the autopilot lost
        if (held > 0 && --held == 0) in.push_back({InputEvent::Type::Release, 240, 500});
        if (held == 0 && a->doblesalto < 2 && danger(game)) {
            in.push_back({InputEvent::Type::Press, 240, 500});
            held = 3;
        }
        game.frame(in, canvas);
        auto& eng = game.engine();
        const int texts = eng.count("dibujar_puntaje") + eng.count("dibujar_puntajeconcuadros") +
                          eng.count("dibujar_exp_conflores");
        const bool good = f >= from && texts > 0 && game.state().puntos >= 3;
        const int score = good ? in_flight(eng) : -1;
        if (score > best_score) {
            best_score = score;
            best = canvas;
        }
    }
    if (best_score < 3) return 1;
    return orb::render::save_png(best, out) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: showcase <out_dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Find a seed whose autopilot run is still alive and busy at the chosen frame.
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        if (run_shot(dir + "/r_inicio.png", seed, 200, 900) == 0) {
            std::printf("r_inicio.png: seed %llu\n", static_cast<unsigned long long>(seed));
            return 0;
        }
    }
    std::fprintf(stderr, "showcase: no run survived\n");
    return 1;
}
