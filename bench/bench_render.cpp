// Renderer costs for the pieces of a typical run frame. Each benchmark repeats and reports
// its median; a whole frame should stay well under half a millisecond.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/render/canvas.hpp"

namespace {

using orb::render::Align;
using orb::render::Canvas;
using orb::render::Color;
using orb::render::SpriteDraw;
namespace assets = orb::assets;

// Art bytes are indices into this table: 0 is fully transparent, 7 is translucent white (alpha
// 120), the rest are opaque. Sprites keep a pointer to its data.
const std::vector<assets::Rgba> kPalette = {
    {0, 0, 0, 0},         {255, 255, 192, 255}, {235, 237, 132, 255}, {184, 184, 80, 255},
    {138, 138, 255, 255}, {76, 76, 246, 255},   {42, 42, 176, 255},   {255, 255, 255, 120},
};

// Bench art made here, so the numbers do not depend on the game's data.
struct Art {
    // `sprite` points into this buffer. Moving an Art keeps the buffer and so the pointer; a
    // copy's sprite would still point at the source's pixels.
    std::vector<std::uint8_t> pixels;
    assets::Sprite sprite{};
};

Art make_star() {
    Art a;
    const int frames = 11;
    for (int f = 0; f < frames; ++f) {
        // The main colour cycles through 1, 2, 3, and every fourth frame has translucent corners
        // instead of clear ones: frame 4 gets c = 2 and rim = 7, frame 5 gets c = 3 and rim = 0.
        const std::uint8_t c = static_cast<std::uint8_t>(1 + f % 3);
        const std::uint8_t rim = f % 4 == 0 ? 7 : 0;
        const std::uint8_t px[9] = {rim, c, rim, c, 1, c, rim, c, rim};
        a.pixels.insert(a.pixels.end(), px, px + 9);
    }
    // Filled in only after the last insert, since a growing vector may move its data.
    a.sprite = assets::Sprite{"star",
                              3,
                              3,
                              frames,
                              1,
                              1,
                              3,
                              0,
                              0,
                              2,
                              2,
                              kPalette.data(),
                              static_cast<int>(kPalette.size()),
                              a.pixels.data()};
    return a;
}

// A 63x63 disc with a lit rim, a dark rim and a few craters.
Art make_planet() {
    Art a;
    const int n = 63;
    const double r = 31.5;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Measured from pixel centres, so pixel 31 gives 31 + 0.5 - 31.5 = 0 and the disc is
            // symmetric. Corner pixels lie about 43.8 away and stay transparent.
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            const double d = std::sqrt(dx * dx + dy * dy);
            std::uint8_t c = 0;
            if (d < r) {
                c = 5;
                // The outer three pixels are lighter towards the upper left and darker towards the
                // lower right. The craters below end well short of this ring, so they never
                // overwrite it.
                if (d > r - 3) c = dx + dy < 0 ? 4 : 6;
                for (auto [cx, cy, cr] :
                     {std::tuple{20.0, 22.0, 5.0}, {40.0, 35.0, 7.0}, {28.0, 48.0, 4.0}})
                    if (std::hypot(x - cx, y - cy) < cr) c = 6;
            }
            a.pixels.push_back(c);
        }
    }
    a.sprite = assets::Sprite{"planet",
                              n,
                              n,
                              1,
                              31,
                              31,
                              3,
                              0,
                              0,
                              n - 1,
                              n - 1,
                              kPalette.data(),
                              static_cast<int>(kPalette.size()),
                              a.pixels.data()};
    return a;
}

// A 5x7 face with digits and capitals in made-up but busy shapes.
struct Font {
    std::vector<assets::Glyph> glyphs;
    std::vector<std::uint8_t> bitmap;
    assets::Face face{};
    // Both roles point at `face` in this same object, so a Font must stay at one address; that is
    // why it is held through a unique_ptr.
    assets::FontRole score{}, label{};
};

std::unique_ptr<Font> make_font() {
    auto f = std::make_unique<Font>();
    auto add = [&f](std::uint32_t cp) {
        // The glyph's offset is the bitmap's size before its 40 bytes are added: 0 for the space,
        // 40 for '0', 80 for '1'.
        f->glyphs.push_back({cp, 5, static_cast<std::uint32_t>(f->bitmap.size())});
        // Three of every five pixels are set, in an order shifted by the code point: each row of
        // 'A' (65) is 1, 0, 1, 0, 1. The space gets set pixels too.
        for (int i = 0; i < 5 * 8; ++i) f->bitmap.push_back(((cp * 7 + i * 13) % 5) < 3 ? 1 : 0);
    };
    add(' ');
    for (std::uint32_t c = '0'; c <= '9'; ++c) add(c);
    add('?');
    for (std::uint32_t c = 'A'; c <= 'Z'; ++c) add(c);
    // Takes the vectors' addresses, so every glyph must have been added by now; a later add could
    // leave the face pointing at freed memory.
    f->face = assets::Face{
        "bench", 8, 1, 10, f->glyphs.data(), static_cast<int>(f->glyphs.size()), f->bitmap.data()};
    f->score = assets::FontRole{"score", &f->face, 4, true};
    f->label = assets::FontRole{"label", &f->face, 2, true};
    return f;
}

struct Scene {
    Art star = make_star();
    Art planet = make_planet();
    std::unique_ptr<Font> font = make_font();
};

Scene& scene() {
    // Built at the first call and then shared, so each benchmark draws the same art.
    static Scene s;
    return s;
}

constexpr Color kSky = Color::hex(0x02244C);

void draw_stars(Canvas& c, int tick) {
    SpriteDraw d;
    d.sprite = &scene().star.sprite;
    for (int i = 0; i < 40; ++i) {
        d.x = static_cast<float>((i * 97) % 470) + 0.3f;
        d.y = static_cast<float>((i * 211) % 790) + 0.6f;
        // Neighbouring stars are one animation frame apart. The number runs past the 11 frames of
        // the art and is passed on unreduced.
        d.frame = tick + i;
        c.draw_sprite(d);
    }
}

void draw_planet(Canvas& c, int tick) {
    SpriteDraw d;
    d.sprite = &scene().planet.sprite;
    d.x = 240;
    d.y = 520;
    // A turn takes about 212 ticks and does not land on its starting angle (212 * 1.7 = 360.4), so
    // the next turn draws at other angles.
    d.angle = static_cast<float>(tick) * 1.7f;
    c.draw_sprite(d);
}

void draw_bar(Canvas& c) {
    // The outer bar is 300x24 and must come first, or it would cover the 208x20 fill. Redrawing it
    // also gives the translucent fill the same ground each time.
    c.fill_rect(90, 60, 390, 84, Color::hex(0x2A2AB0));
    c.fill_rect(92, 62, 300, 82, Color::hex(0xEBED84), 0.8f);
}

void draw_texts(Canvas& c) {
    c.draw_text(scene().font->score, 240, 110, "12345", Align::Center, Color::hex(0xFFFFFF));
    // The bench face has no glyph for '#'; the other characters in both texts are all in it.
    c.draw_text(scene().font->label, 20, 760, "LEVEL 7#BEST 98765", Align::Left,
                Color::hex(0xFFFFC0));
}

// A full clear: the colour alternates, as a clear in the last colour refills only what was
// drawn since, which on an untouched canvas is nothing.
void BM_Clear(benchmark::State& state) {
    Canvas c;
    bool dark = false;
    for (auto _ : state) {
        c.clear(dark ? Color::hex(0x000000) : kSky);
        dark = !dark;
        benchmark::DoNotOptimize(c.rgba());
        // Together with the line above, this makes the compiler treat the pixels as read, so the
        // drawing cannot be optimised away.
        benchmark::ClobberMemory();
    }
}

void BM_Stars40(benchmark::State& state) {
    Canvas c;
    // Cleared once, outside the loop, so only the drawing is timed; later iterations draw over
    // earlier ones.
    c.clear(kSky);
    int tick = 0;
    for (auto _ : state) {
        draw_stars(c, tick++);
        benchmark::DoNotOptimize(c.rgba());
        benchmark::ClobberMemory();
    }
}

void BM_PlanetTurnedScale3(benchmark::State& state) {
    Canvas c;
    c.clear(kSky);
    int tick = 0;
    for (auto _ : state) {
        draw_planet(c, tick++);
        benchmark::DoNotOptimize(c.rgba());
        benchmark::ClobberMemory();
    }
}

void BM_Bar300x24(benchmark::State& state) {
    Canvas c;
    c.clear(kSky);
    for (auto _ : state) {
        draw_bar(c);
        benchmark::DoNotOptimize(c.rgba());
        benchmark::ClobberMemory();
    }
}

void BM_Text(benchmark::State& state) {
    Canvas c;
    c.clear(kSky);
    for (auto _ : state) {
        draw_texts(c);
        benchmark::DoNotOptimize(c.rgba());
        benchmark::ClobberMemory();
    }
}

void BM_WholeFrame(benchmark::State& state) {
    Canvas c;
    int tick = 0;
    for (auto _ : state) {
        // The same colour every time, so unlike in BM_Clear this refills only what the last frame
        // drew; the separate timings need not add up to this one.
        c.clear(kSky);
        draw_stars(c, tick);
        draw_planet(c, tick);
        draw_bar(c);
        draw_texts(c);
        // Advanced after both users of it, so stars and planet show the same tick.
        ++tick;
        benchmark::DoNotOptimize(c.rgba());
        benchmark::ClobberMemory();
    }
}

// Ends without a semicolon, which each use supplies.
#define ORB_RENDER_BENCH(fn) \
    BENCHMARK(fn)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)

ORB_RENDER_BENCH(BM_Clear);
ORB_RENDER_BENCH(BM_Stars40);
ORB_RENDER_BENCH(BM_PlanetTurnedScale3);
ORB_RENDER_BENCH(BM_Bar300x24);
ORB_RENDER_BENCH(BM_Text);
ORB_RENDER_BENCH(BM_WholeFrame);

}  // namespace
