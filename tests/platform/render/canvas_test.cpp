/*
 * Draws on a software canvas and reads the pixels back to pin down clearing, byte layout, reads
 * outside the edges, rectangle fills and blending. A test starts from a known ground, draws, then
 * compares through at(), rgba() or pixels(), which are views of the same pixels. Fills are judged
 * in two ways: against a blend worked out here in floating point, with a small tolerance, and
 * against another route through the canvas, where the colours must match exactly. Tables of cases
 * carry the edges: rounding, clipping, empty and inverted rectangles, and NaN.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "platform/render/canvas.hpp"
#include "render_fixtures.hpp"

namespace orb::render {
namespace {

using test::kSky;

TEST(Canvas, StartsOpaqueBlack) {
    Canvas canvas;
    // Samples a grid, every seventh row and fifth column, rather than the whole canvas.
    for (int y = 0; y < Canvas::kHeight; y += 7)
        for (int x = 0; x < Canvas::kWidth; x += 5)
            ASSERT_EQ(canvas.at(x, y), (Color{0, 0, 0, 255}));
}

TEST(Canvas, ClearPaintsEveryPixelOpaque) {
    Canvas canvas;
    canvas.clear(Color{10, 20, 30, 0});  // alpha asked for is ignored: the screen is opaque
    const std::uint8_t* bytes = canvas.rgba();
    // Walks the buffer as one run of four-byte pixels, so padding between rows would fail here
    // too.
    for (int i = 0; i < Canvas::kWidth * Canvas::kHeight; ++i) {
        ASSERT_EQ(bytes[i * 4 + 0], 10) << i;
        ASSERT_EQ(bytes[i * 4 + 1], 20) << i;
        ASSERT_EQ(bytes[i * 4 + 2], 30) << i;
        ASSERT_EQ(bytes[i * 4 + 3], 255) << i;
    }
}

TEST(Canvas, BytesAreRgbaInMemoryOrderRowMajor) {
    Canvas canvas;
    canvas.clear(kSky);
    canvas.fill_rect(7, 3, 8, 4, Color{11, 22, 33, 255});
    // Row 3, column 7: whole rows are skipped first, then columns, and the sum is scaled by four
    // bytes a pixel.
    const std::uint8_t* p = canvas.rgba() + (3 * Canvas::kWidth + 7) * 4;
    EXPECT_EQ(p[0], 11);
    EXPECT_EQ(p[1], 22);
    EXPECT_EQ(p[2], 33);
    EXPECT_EQ(p[3], 255);
    // The same pixel as one word has red in the lowest byte: 11, 22, 33, 255 packs to 0xFF21160B.
    // That agrees with the byte order above on a little-endian machine. as_const picks the
    // read-only pixels(), as the other overload hands out a writable pointer.
    EXPECT_EQ(std::as_const(canvas).pixels()[3 * Canvas::kWidth + 7],
              11u | 22u << 8 | 33u << 16 | 255u << 24);
    EXPECT_EQ(canvas.at(7, 3), (Color{11, 22, 33, 255}));
    // The right edge is exclusive: a fill from 7 to 8 covers column 7 and leaves column 8 alone.
    EXPECT_EQ(canvas.at(8, 3), kSky);
}

TEST(Canvas, ReadsOutsideAreTransparent) {
    Canvas canvas;
    canvas.clear(kSky);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {Canvas::kWidth, 0}, {0, Canvas::kHeight}})
        EXPECT_EQ(canvas.at(x, y), (Color{0, 0, 0, 0}));
}

struct RectCase {
    const char* name;
    float x0, y0, x1, y1;
    Color color;
    float alpha;
    // Half-open like the fill itself: x1 and y1 are the first column and row not covered. Cases
    // that cover nothing use four zeros.
    int want_x0, want_y0, want_x1, want_y1;  // covered pixels, before clipping
};

class FillRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(FillRect, CoversTheRoundedRectangleBlended) {
    const RectCase& k = GetParam();
    Canvas canvas;
    canvas.clear(kSky);
    canvas.fill_rect(k.x0, k.y0, k.x1, k.y1, k.color, k.alpha);
    // NaN is tested before the clamp because std::clamp would pass it through; it counts as fully
    // transparent. The two alphas multiply: 0.5 with a colour alpha of 128 gives 0.5 * 128 / 255,
    // about 0.251.
    const double a =
        std::clamp(std::isnan(k.alpha) ? 0.0 : static_cast<double>(k.alpha), 0.0, 1.0) * k.color.a /
        255.0;
    auto lerp = [&](int d, int s) { return static_cast<int>(std::lround(d + (s - d) * a)); };
    int inside = 0, mismatches = 0;
    for (int y = 0; y < Canvas::kHeight; ++y) {
        for (int x = 0; x < Canvas::kWidth; ++x) {
            const Color got = canvas.at(x, y);
            const bool in = x >= k.want_x0 && x < k.want_x1 && y >= k.want_y0 && y < k.want_y1;
            // With a zero alpha even the covered pixels must still be exactly the sky, so they are
            // checked as if outside and inside stays 0.
            if (!in || a == 0) {
                // The counter moves only on a wrong pixel, and both branches share it, so a broken
                // fill reports five pixels rather than thousands.
                if (!(got == kSky) && mismatches++ < 5)
                    ADD_FAILURE() << "touched " << x << "," << y;
                continue;
            }
            ++inside;
            // One step of difference per channel is allowed, since the canvas may round its blend
            // differently from lround. The alpha must be exactly 255: a see-through fill leaves
            // the canvas opaque.
            if ((std::abs(got.r - lerp(kSky.r, k.color.r)) > 1 ||
                 std::abs(got.g - lerp(kSky.g, k.color.g)) > 1 ||
                 std::abs(got.b - lerp(kSky.b, k.color.b)) > 1 || got.a != 255) &&
                mismatches++ < 5)
                ADD_FAILURE() << "at " << x << "," << y << " got " << test::describe(got);
        }
    }
    // Clips the wanted bounds to the canvas. For clipped_left_top, -40..5 by -10..6 becomes 5 by
    // 6, 30 pixels; for off_canvas the width comes out negative and the outer max makes it 0.
    const int w = std::max(0, std::min(k.want_x1, Canvas::kWidth) - std::max(k.want_x0, 0));
    const int h = std::max(0, std::min(k.want_y1, Canvas::kHeight) - std::max(k.want_y0, 0));
    EXPECT_EQ(inside, a == 0 ? 0 : w * h);
}

const Color kRed{230, 40, 50, 255};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// In edges_round_half_up, 10.4 goes to 10, 19.5 to 20, 30.5 to 31 and 25.49 to 25, so 21 by 5
// pixels are covered. In rounds_to_empty both x edges land on 10. The case name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FillRect,
    ::testing::Values(
        RectCase{"opaque", 10, 20, 30, 25, kRed, 1, 10, 20, 30, 25},
        RectCase{"edges_round_half_up", 10.4f, 19.5f, 30.5f, 25.49f, kRed, 1, 10, 20, 31, 25},
        RectCase{"half_alpha", 10, 20, 310, 44, kRed, 0.5f, 10, 20, 310, 44},
        RectCase{"colour_alpha", 10, 20, 30, 25, Color{230, 40, 50, 64}, 1, 10, 20, 30, 25},
        RectCase{"both_alphas", 10, 20, 30, 25, Color{230, 40, 50, 128}, 0.5f, 10, 20, 30, 25},
        RectCase{"clipped_left_top", -40, -10, 5, 6, kRed, 1, -40, -10, 5, 6},
        RectCase{"clipped_right_bottom", 470, 790, 900, 1200, kRed, 0.7f, 470, 790, 900, 1200},
        RectCase{"whole_canvas_and_more", -1e9f, -1e9f, 1e9f, 1e9f, kRed, 1, -1000000, -1000000,
                 1000000, 1000000},
        RectCase{"empty", 10, 20, 10, 25, kRed, 1, 0, 0, 0, 0},
        RectCase{"rounds_to_empty", 10.1f, 20, 10.4f, 25, kRed, 1, 0, 0, 0, 0},
        RectCase{"inverted", 30, 25, 10, 20, kRed, 1, 0, 0, 0, 0},
        RectCase{"off_canvas", 500, 20, 600, 25, kRed, 1, 500, 20, 600, 25},
        RectCase{"zero_alpha", 10, 20, 30, 25, kRed, 0, 10, 20, 30, 25},
        RectCase{"nan_alpha", 10, 20, 30, 25, kRed, kNaN, 10, 20, 30, 25},
        RectCase{"nan_corner", kNaN, 20, 30, 25, kRed, 1, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, FillRectBlendsOverWhatIsThere) {
    Canvas canvas;
    canvas.clear(Color{0, 0, 0, 255});
    canvas.fill_rect(0, 0, 4, 4, Color{200, 100, 40, 255}, 0.5f);
    canvas.fill_rect(0, 0, 4, 4, Color{200, 100, 40, 255}, 0.5f);
    // Two half coats of the colour over black leave a quarter of black showing.
    const Color got = canvas.at(2, 2);
    // Red goes 0, 100, 150; green 0, 50, 75; blue 0, 20, 30. The tolerance of 2 leaves room for
    // rounding in each coat.
    EXPECT_NEAR(got.r, 150, 2);
    EXPECT_NEAR(got.g, 75, 2);
    EXPECT_NEAR(got.b, 30, 2);
    EXPECT_EQ(got.a, 255);
}

// Short see-through spans and long ones take different loops; every pixel must come out
// as a one-pixel span over the same colour would leave it.
TEST(Canvas, SeeThroughSpansBlendAlikeWhateverTheirLength) {
    Canvas spans, pixels;
    for (Canvas* c : {&spans, &pixels}) {
        c->clear(kSky);
        // Gives each column its own colour, so a loop that blends a neighbour's pixel by mistake
        // shows up. The casts wrap on purpose: column 100 gets 700 mod 256 = 188 for red.
        for (int x = 0; x < Canvas::kWidth; ++x)
            c->fill_rect(static_cast<float>(x), 0, x + 1.0f, 60,
                         Color{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(255 - x),
                               static_cast<std::uint8_t>(x * 13), 255});
    }
    const Color ink{240, 30, 200, 255};
    // The ground is not reset between alphas, so later passes blend over colours the earlier ones
    // left, and any difference carries on to the final comparison.
    for (const float alpha : {0.37f, 0.8f, 0.02f}) {
        for (int w = 1; w <= 40; ++w) {
            // Widths 1 to 40 each get a row of their own, and starting at 3 * w varies where the
            // span begins: width 40 covers columns 120 to 159 of row 40.
            const int y = w % 60;
            const float x0 = static_cast<float>(w * 3);
            spans.fill_rect(x0, static_cast<float>(y), x0 + static_cast<float>(w), y + 1.0f, ink, alpha);
            for (int i = 0; i < w; ++i)
                pixels.fill_rect(x0 + static_cast<float>(i), static_cast<float>(y), x0 + i + 1.0f, y + 1.0f,
                                 ink, alpha);
        }
        // Row 59 is beyond the rows used above and takes the full-width span. The 480 here has to
        // agree with kWidth in the loop below.
        spans.fill_rect(0, 59, 480, 60, ink, alpha);
        for (int i = 0; i < Canvas::kWidth; ++i)
            pixels.fill_rect(static_cast<float>(i), 59, i + 1.0f, 60, ink, alpha);
    }
    // Equality is exact here, with no tolerance: a single step between the loops would be visible
    // as a seam.
    int mismatches = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x)
            if (!(spans.at(x, y) == pixels.at(x, y)) && mismatches++ < 5)
                ADD_FAILURE() << "at " << x << "," << y << " got " << test::describe(spans.at(x, y))
                              << ", one pixel at a time " << test::describe(pixels.at(x, y));
}

// A see-through fill over an opaque colour leaves one colour, which blended() gives: a
// layer over an opaque one can then go down as one opaque fill.
TEST(Canvas, BlendedIsWhatAFillLeavesOverAnOpaqueColour) {
    struct Case {
        Color below, ink;
        float alpha;
    };
    const Case cases[] = {
        {Color::hex(0xEBED84), Color::hex(0x0B1A3A), 0.96f},  // the games service's banner
        {Color::hex(0x02244C), Color{255, 255, 255, 255}, 0.5f},
        {Color{0, 0, 0, 255}, Color{200, 100, 40, 128}, 0.8f},  // the ink's own alpha counts too
        {Color{10, 200, 30, 255}, Color{240, 30, 200, 255}, 0.02f},
        {Color{10, 200, 30, 255}, Color{240, 30, 200, 255}, 1},  // opaque: the ink itself
        {Color{10, 200, 30, 255}, Color{240, 30, 200, 255}, 0},  // nothing: the colour below
        {Color{10, 200, 30, 255}, Color{240, 30, 200, 255}, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.clear(c.below);
        canvas.fill_rect(0, 0, 8, 8, c.ink, c.alpha);
        // Also exact, because a layer swapped for one opaque fill must not change the picture. Any
        // pixel within the 8 by 8 fill would do.
        EXPECT_EQ(Canvas::blended(c.below, c.ink, c.alpha), canvas.at(3, 3))
            << test::describe(c.below) << " under " << test::describe(c.ink) << " at " << c.alpha;
    }
    // The loop compares two results of the canvas with each other; this one ties blended() to a
    // colour known beforehand.
    EXPECT_EQ(Canvas::blended(Color{10, 200, 30, 255}, Color{240, 30, 200, 255}, 1), (Color{240, 30, 200, 255}));
}

}  // namespace
}  // namespace orb::render
