// One frame of the run scene as it stands after its set-up (40 stars, the planet, the
// progress bar): stepped and drawn, the way a frontend calls the game every 1/60 s.
#include <benchmark/benchmark.h>

#include "game/game.hpp"
#include "platform/store/storage.hpp"
#include "run/world.hpp"

namespace {

void BM_RunSceneFrame(benchmark::State& state) {
    orb::store::MemoryStorage storage;
    orb::platform::RecordingDevice device;
    orb::services::OfflineGamesService games;
    orb::GameConfig cfg;
    cfg.seed = 1;
    cfg.start_scene = "r_inicio";
    orb::Game game(storage, device, games, nullptr, cfg);
    orb::render::Canvas canvas;
    auto* world = game.engine().first<orb::run::World>();
    double angle = 0;
    for (auto _ : state) {
        // The planet turns during a run; keep the rotated drawing in the measurement.
        angle += 5;
        if (world) world->angle = angle;
        game.frame({}, canvas);
        benchmark::DoNotOptimize(canvas.pixels());
    }
}
BENCHMARK(BM_RunSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
