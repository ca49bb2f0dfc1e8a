// The reference busy scene with our canvas and with SDL2's software renderer, side by side
// in one run, and one plain copy of a whole frame: the floor no renderer gets under.
//
// With ORB_REFERENCE_PNGS set to a folder, both pictures of tick 0 are written there as
// reference_ours.png and reference_sdl.png (the bench test compares them the same way).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reference_scene.hpp"
#include "platform/render/png.hpp"

namespace {

using orb::bench::SdlScene;
using orb::render::Canvas;

void write_pictures_once() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* dir = std::getenv("ORB_REFERENCE_PNGS");
    if (!dir || !*dir) return;
    Canvas c;
    orb::bench::draw_ours(c, 0);
    orb::render::save_png(c, std::string(dir) + "/reference_ours.png");
    SdlScene sdl;
    if (!sdl.ok()) return;
    sdl.draw(0);
    orb::render::save_png(std::string(dir) + "/reference_sdl.png", Canvas::kWidth, Canvas::kHeight,
                          sdl.rgba());
}

void time_ours(benchmark::State& state) {
    Canvas c;
    int tick = 0;
    for (auto _ : state) {
        orb::bench::draw_ours(c, tick++);
        benchmark::DoNotOptimize(c.rgba());
        benchmark::ClobberMemory();
    }
}

void BM_ReferenceSceneOurs(benchmark::State& state) {
    write_pictures_once();
    time_ours(state);
}

// The same with the AVX2 rows turned off, so that what they bring shows in the same run.
void BM_ReferenceSceneOursPlain(benchmark::State& state) {
    if (!Canvas::use_wide_vectors(false)) state.SetLabel("no AVX2 here: the same code as Ours");
    time_ours(state);
    Canvas::use_wide_vectors(true);
}

void BM_ReferenceSceneSdl2(benchmark::State& state) {
    SdlScene sdl;
    if (!sdl.ok()) {
        state.SkipWithError("SDL2's software renderer could not be made");
        return;
    }
    int tick = 0;
    for (auto _ : state) {
        sdl.draw(tick++);
        benchmark::DoNotOptimize(sdl.rgba());
        benchmark::ClobberMemory();
    }
}

// One 480x800 RGBA frame copied as it is: what merely touching every pixel once costs.
void BM_CopyFrame(benchmark::State& state) {
    std::vector<std::uint32_t> from(static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight, 0x4C2402u);
    std::vector<std::uint32_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

#define ORB_REFERENCE_BENCH(fn) \
    BENCHMARK(fn)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)

ORB_REFERENCE_BENCH(BM_ReferenceSceneOurs);
ORB_REFERENCE_BENCH(BM_ReferenceSceneOursPlain);
ORB_REFERENCE_BENCH(BM_ReferenceSceneSdl2);
ORB_REFERENCE_BENCH(BM_CopyFrame);

}  // namespace
