// Three faults a playtest meets in the run: a still tap during the landing shake, the
// big-orbit chain that must grow to a head and four followers, and approach paths that must
// keep every block clear of the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/engine/path.hpp"
#include "run/blocks/a_esquivar_7.hpp"
#include "run/physics.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::RunScene;

// --- A still tap during the shake is a jump -------------------------------------------------

class TapDuringShake : public ::testing::TestWithParam<int> {};

// A fast drop lands and shakes the view; a tap that does not move, pressed and released in
// the shake, jumps and never drops, whatever the shake's random offsets (one seed each).
TEST_P(TapDuringShake, IsAJumpNotAFastDrop) {
    RunScene run(static_cast<std::uint64_t>(GetParam()));
    auto* a = run.animal();
    ASSERT_NE(a, nullptr);
    run.tap(240, 400);
    run.step(4);
    run.press(240, 400);
    run.move(240, 440);
    run.step(2);
    run.release(240, 440);
    run.step();
    ASSERT_TRUE(a->caidar) << "the swipe down dropped";
    for (int i = 0; i < 60 && !a->mover; ++i) run.step();
    ASSERT_TRUE(a->mover) << "the fast drop's landing shakes the view";
    run.step();  // the view is offset by the shake now
    const double standing_y = a->y;
    run.press(300, 500);
    run.step();
    run.step();  // the swipe check
    EXPECT_EQ(a->tpy, 0) << "seed " << GetParam();
    run.release(300, 500);
    run.step();
    EXPECT_EQ(a->gravity, run::kAnimalGravity) << "seed " << GetParam() << ": no fast drop";
    EXPECT_LT(a->y, standing_y - 20) << "seed " << GetParam() << ": the jump rises in full";
}

INSTANTIATE_TEST_SUITE_P(Seeds, TapDuringShake, ::testing::Range(1, 31));

// --- The big-orbit chain ------------------------------------------------------------------------

struct ChainCase {
    double puntos;  // sets the speed: 2 x (10 + puntos / 10), floor at 40
};

class BigOrbitChain : public ::testing::TestWithParam<ChainCase> {};

// Launched at the lower left as the spawner does, the chain reaches a standing animal as a
// head and four followers, at every speed the score gives it.
TEST_P(BigOrbitChain, GrowsToAHeadAndFourFollowers) {
    RunScene run;
    run.st().puntos = GetParam().puntos;
    run.st().orbitagrande = 0;
    run.eng().create<run::AEsquivar7>(-50, 600);
    int most_at_once = 0;
    for (int f = 0; f < 240; ++f) {
        run.step();
        most_at_once = std::max(most_at_once, run.eng().count("a_esquivar_7"));
    }
    EXPECT_EQ(run.st().orbitagrande, run::AEsquivar7::kFollowers)
        << "every block lived past its chain timer";
    EXPECT_GE(most_at_once, 2) << "the followers fly while the head is still out";
    ASSERT_NE(run.animal(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BigOrbitChain,
                         ::testing::Values(ChainCase{0}, ChainCase{50}, ChainCase{100}, ChainCase{900}));

// --- Paths clear of the HUD -----------------------------------------------------------------

struct Box {
    int l, t, r, b;
};

// The box of what one HUD kind draws, found from its own pixels on an empty canvas, with the
// counters at their widest.
Box drawn_box(RunScene& run, std::string_view kind) {
    const engine::Entity* e = run.eng().first(kind);
    EXPECT_NE(e, nullptr) << kind;
    if (!e) return {0, 0, -1, -1};
    render::Canvas canvas;
    const render::Color bg = render::Color::hex(0x000000);
    canvas.clear(bg);
    engine::Painter p(canvas, 0, 0);
    e->on_draw(run.ctx(), p);
    Box box{render::Canvas::kWidth, render::Canvas::kHeight, -1, -1};
    for (int y = 0; y < render::Canvas::kHeight; ++y)
        for (int x = 0; x < render::Canvas::kWidth; ++x) {
            const render::Color c = canvas.at(x, y);
            if (c.r == bg.r && c.g == bg.g && c.b == bg.b) continue;
            box = {std::min(box.l, x), std::min(box.t, y), std::max(box.r, x), std::max(box.b, y)};
        }
    return box;
}

double distance(const Box& b, engine::Vec2 p) {
    const double dx = std::max({b.l - p.x, 0.0, p.x - b.r});
    const double dy = std::max({b.t - p.y, 0.0, p.y - b.b});
    return std::hypot(dx, dy);
}

struct PathCase {
    const char* path;
    const char* who;
    double reach;  // half the diagonal of the largest block on it, spinning
};

class PathClearOfHud : public ::testing::TestWithParam<PathCase> {};

// Every point of the path keeps its largest block, at any angle, a few units off the pixel
// counters, the omniblock count and the level label.
TEST_P(PathClearOfHud, NoBlockTouchesTheHud) {
    RunScene run;
    run.st().pazul = run.st().pamarillo = run.st().projo = run.st().pnegro = 99999;
    run.st().pomni = 9999;
    run.st().nivel = 999;
    const PathCase pc = GetParam();
    const assets::Path* path = assets::path(pc.path);
    ASSERT_NE(path, nullptr) << pc.path;
    const engine::PathTrack track(*path);
    ASSERT_GT(track.length(), 100);
    constexpr double kMargin = 6;
    for (const char* kind : {"dibujar_pixeles", "dibujar_pixeles2", "omnib", "dibujarnivel"}) {
        const Box box = drawn_box(run, kind);
        ASSERT_LE(box.l, box.r) << kind << " draws something";
        double nearest = 1e9;
        double at = 0;
        for (double d = 0; d <= track.length(); d += 2) {
            const double dist = distance(box, track.at(d));
            if (dist < nearest) nearest = dist, at = d;
        }
        const engine::Vec2 p = track.at(at);
        EXPECT_GE(nearest, pc.reach + kMargin)
            << pc.who << " on " << pc.path << " come within " << nearest << " of " << kind << " at ("
            << p.x << ", " << p.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathClearOfHud,
    ::testing::Values(PathCase{"camino", "ordinary blocks, omniblocks, glitches, two-colour blocks", 26},
                      PathCase{"camino_2", "giant blocks", 58},
                      PathCase{"orbita_grande", "big-orbit blocks", 22},
                      PathCase{"orbita_mayor", "circling omniblocks", 22},
                      PathCase{"camino_bloque_2", "drop blocks", 22}));

}  // namespace
}  // namespace orb
