// One frame of the run scene as it stands after its set-up (40 stars, the planet, the holes,
// the HUD): stepped and drawn, the way a frontend calls the game every 1/60 s.
#include <benchmark/benchmark.h>

#include "game/game.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/storage.hpp"
#include "run/world.hpp"

namespace {

void BM_RunSceneFrame(benchmark::State& state) {
    orb::store::MemoryStorage storage;
    orb::platform::RecordingDevice device;
    orb::platform::RecordingGamesService games;
    orb::GameConfig cfg;
    cfg.seed = 1;
    cfg.start_scene = "r_inicio";
    orb::Game game(storage, device, games, nullptr, cfg);
    orb::render::Canvas canvas;
    auto& eng = game.engine();
    auto* world = eng.first<orb::run::World>();
    double angle = 0;
    bool ended = false;
    for (auto _ : state) {
        // The planet turns during a run; keep the rotated drawing in the measurement.
        angle += 5;
        if (world) world->angle = angle;
        // Left alone the animal is hit within a few hundred frames and the game-over screen
        // would be timed instead; power 1 keeps it alive, as in a run being played.
        game.state().poder = 1;
        game.frame({}, canvas);
        ended = ended || !eng.exists("personaje");
        benchmark::DoNotOptimize(canvas.rgba());
    }
    if (ended) state.SkipWithError("the run ended: this timed another screen");
}
BENCHMARK(BM_RunSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
