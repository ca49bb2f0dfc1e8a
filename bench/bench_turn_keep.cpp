// What the keep of turned pictures is worth per draw: a crowd of spinning blocks (12x12 art
// at scale 3, keyed-out corners, four colours) drawn at angles that come back every frame,
// the way blocks of one age follow each other, against the same crowd at angles that never
// come back, which is drawn straight from the art every time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/render/canvas.hpp"

namespace {

using orb::render::Canvas;
using orb::render::Color;
using orb::render::SpriteDraw;
namespace assets = orb::assets;

constexpr int kBlocks = 48;

const std::vector<assets::Rgba> kPalette = {
    {0, 0, 0, 0}, {237, 70, 82, 255}, {255, 255, 255, 255}, {120, 30, 40, 255}, {250, 160, 170, 255},
};

struct Block {
    std::vector<std::uint8_t> pixels;
    assets::Sprite sprite{};
    Block() {
        constexpr int kSide = 12;
        for (int j = 0; j < kSide; ++j) {
            for (int i = 0; i < kSide; ++i) {
                const bool corner = (i < 2 || i >= kSide - 2) && (j < 2 || j >= kSide - 2);
                const bool rim = i == 0 || j == 0 || i == kSide - 1 || j == kSide - 1;
                const std::uint8_t inside[3] = {1, 2, 4};
                pixels.push_back(corner ? 0 : rim ? 3 : inside[(i + 2 * j) % 3]);
            }
        }
        sprite = assets::Sprite{"block", kSide, kSide, 1, kSide / 2, kSide / 2, 3, 0, 0, kSide - 1, kSide - 1,
                                kPalette.data(), static_cast<int>(kPalette.size()), pixels.data()};
    }
};

void crowd(benchmark::State& state, bool come_back) {
    const Block block;
    Canvas c;
    int tick = 0;
    const Canvas::TurnKeepStats before = c.turn_keep_stats();
    for (auto _ : state) {
        c.clear(Color::hex(0x02244C));
        // Whole degrees 7 apart, as blocks spinning 7 degrees a frame leave them; or moved on
        // by a fraction every frame, so no angle is ever drawn twice.
        const double drift = come_back ? 0.0 : 0.37 * tick;
        for (int i = 0; i < kBlocks; ++i) {
            SpriteDraw d;
            d.sprite = &block.sprite;
            d.x = static_cast<float>(30 + (i * 53) % 420);
            d.y = static_cast<float>(40 + (i * 131) % 720);
            d.angle = static_cast<float>(7.0 * (i + 1) + drift);
            c.draw_sprite(d);
        }
        ++tick;
        benchmark::DoNotOptimize(c.rgba());
        benchmark::ClobberMemory();
    }
    const Canvas::TurnKeepStats after = c.turn_keep_stats();
    const auto turned = static_cast<double>(after.turned - before.turned);
    state.counters["kept_share"] = turned > 0 ? static_cast<double>(after.from_keep - before.from_keep) / turned : 0;
}

void BM_TurnedBlocksComeBack(benchmark::State& state) { crowd(state, true); }
void BM_TurnedBlocksNeverBack(benchmark::State& state) { crowd(state, false); }
BENCHMARK(BM_TurnedBlocksComeBack)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnedBlocksNeverBack)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
