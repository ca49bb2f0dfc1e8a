// The frontends' frame clock: what one refresh costs it, on a 144 Hz display whose timestamps
// jitter (the line is fitted through its last refreshes on every one).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/frame_clock.hpp"

namespace {

void BM_FrameClockRefresh(benchmark::State& state) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    std::vector<double> times(1 << 16);
    for (std::size_t i = 0; i < times.size(); ++i) times[i] = 1000 + static_cast<double>(i) * (1000.0 / 144) + jitter(gen);
    orb::app::FrameClock clock;
    std::size_t i = 0;
    double offset = 0;
    int frames = 0;
    for (auto _ : state) {
        if (i == times.size()) {  // the timestamps go on where they stopped
            offset += static_cast<double>(times.size()) * (1000.0 / 144);
            i = 0;
        }
        frames += clock.advance(times[i++] + offset);
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_FrameClockRefresh)->Unit(benchmark::kNanosecond);

}  // namespace
