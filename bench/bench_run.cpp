// One frame of a busy run at level 50: at least 60 blocks and visitors in flight, the HUD and
// floating texts, stepped and drawn; plainly, and with the magnet (power 2) in use, where
// every block leaves its path and homes in on the animal afresh every frame.
#include <benchmark/benchmark.h>

#include <array>

#include "game/game.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/storage.hpp"
#include "run/player/personaje.hpp"

namespace {

constexpr std::array<const char*, 10> kFlyers{"a_esquivar",   "a_esquivar_2", "a_esquivar_8", "a_esquivar_3",
                                              "a_esquivar_5", "a_esquivar_7", "a_glitch",     "margarita",
                                              "cohete",       "a_esquivar_4"};
constexpr std::array<const char*, 4> kTexts{"dibujar_puntaje", "dibujar_puntaje_negativo",
                                            "dibujar_puntajeconcuadros", "dibujar_exp_conflores"};

int in_flight(orb::engine::Engine& eng) {
    int n = 0;
    for (const char* k : kFlyers) n += eng.count(k);
    return n + eng.count("a_esquivar_6");
}

void busy_run(benchmark::State& state, double power) {
    orb::store::MemoryStorage storage;
    // Experience of level 50, a thousand omniblocks, some pixels.
    storage.set_text("[exp]\ntot=\"NDU0NDIwMTU=\"\ntom=1\n[pixeles]\nomni=\"MTAwMA==\"\nazul=\"NTA=\"\n");
    orb::platform::RecordingDevice device;
    orb::platform::RecordingGamesService games;
    orb::GameConfig cfg;
    cfg.seed = 7;
    cfg.start_scene = "r_inicio";
    orb::Game game(storage, device, games, nullptr, cfg);
    orb::render::Canvas canvas;
    auto& eng = game.engine();
    auto& st = game.state();
    long created = 0;

    auto refill = [&] {
        // Power 1 keeps the animal alive among the blocks, so the run stays busy; under the
        // magnet the blocks mostly take the planet's colour and are collected, and a run that
        // ends is built again here, outside the timing.
        st.poder = power;
        if (!eng.exists("personaje")) {
            eng.restart_scene();
            game.step({});
        }
        while (in_flight(eng) < 64) {
            const char* kind = kFlyers[static_cast<std::size_t>(created % kFlyers.size())];
            eng.create(kind, kind[0] == 'c' ? -50 : -30, kind[0] == 'c' ? 600 : -30);
            ++created;
        }
        while (eng.count("dibujar_puntaje") + eng.count("dibujar_puntajeconcuadros") < 6) {
            auto* a = eng.first<orb::run::Personaje>();
            st.po = 3;
            st.pb = "+1";
            st.pc = 5;
            eng.create(kTexts[static_cast<std::size_t>(created % kTexts.size())], a ? a->x : 240,
                       a ? a->y - 100 : 200);
            ++created;
        }
    };

    refill();
    for (int i = 0; i < 30; ++i) game.frame({}, canvas);  // let them spread along their paths
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        game.frame({}, canvas);
        benchmark::DoNotOptimize(canvas.pixels());
    }
    state.counters["entities"] = static_cast<double>(eng.everything().size());
    state.counters["in_flight"] = in_flight(eng);
}
void BM_BusyRunFrame(benchmark::State& state) { busy_run(state, 1); }
BENCHMARK(BM_BusyRunFrame)->Unit(benchmark::kMicrosecond);

void BM_BusyRunFrameMagnet(benchmark::State& state) { busy_run(state, 2); }
BENCHMARK(BM_BusyRunFrameMagnet)->Unit(benchmark::kMicrosecond);

// A run stepped (no drawing) with a given number of blocks in flight: the collision tests
// must grow with the blocks, not with their square.
void BM_BlocksInFlightStep(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    orb::store::MemoryStorage storage;
    storage.set_text("[exp]\ntot=\"NDU0NDIwMTU=\"\ntom=1\n");
    orb::platform::RecordingDevice device;
    orb::platform::RecordingGamesService games;
    orb::GameConfig cfg;
    cfg.seed = 7;
    cfg.start_scene = "r_inicio";
    orb::Game game(storage, device, games, nullptr, cfg);
    auto& eng = game.engine();
    auto refill = [&] {
        game.state().poder = 1;
        if (!eng.exists("personaje")) {
            eng.restart_scene();
            game.step({});
        }
        for (int n = eng.count("a_esquivar"); n < blocks; ++n) eng.create("a_esquivar", -30 - n % 40, -30);
    };
    refill();
    for (int i = 0; i < 10; ++i) game.step({});
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        game.step({});
    }
    state.counters["blocks"] = eng.count("a_esquivar");
    state.counters["entities"] = static_cast<double>(eng.everything().size());
}
BENCHMARK(BM_BlocksInFlightStep)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace
