// One frame of a busy run at level 50: at least 60 blocks and visitors in flight, the HUD and
// floating texts, stepped and drawn; plainly, and with the magnet (power 2) in use, where
// every block leaves its path and homes in on the animal afresh every frame.
#include <benchmark/benchmark.h>


#include "app/crowded_run.hpp"
#include "game/game.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/storage.hpp"

namespace {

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
    // A power keeps the animal alive among the blocks, so the run stays busy; under the
    // magnet the blocks mostly take the planet's colour and are collected, and a run that
    // ends is built again, outside the timing.
    orb::app::CrowdedRun crowd(power);
    auto refill = [&] { crowd.fill(game); };

    refill();
    for (int i = 0; i < 30; ++i) game.frame({}, canvas);  // let them spread along their paths
    const orb::render::Canvas::TurnKeepStats before = canvas.turn_keep_stats();
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        game.frame({}, canvas);
        benchmark::DoNotOptimize(canvas.rgba());
    }
    state.counters["entities"] = static_cast<double>(game.engine().everything().size());
    state.counters["in_flight"] = orb::app::CrowdedRun::in_flight(game.engine());
    // How much of the turned drawing the keep of turned pictures served, and what it holds.
    const orb::render::Canvas::TurnKeepStats after = canvas.turn_keep_stats();
    const auto turned = static_cast<double>(after.turned - before.turned);
    state.counters["kept_share"] = turned > 0 ? static_cast<double>(after.from_keep - before.from_keep) / turned : 0;
    state.counters["keep_kB"] = static_cast<double>(after.bytes) / 1024;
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
