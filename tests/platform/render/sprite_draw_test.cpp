/*
 * Draws small letter-made sprites over a plain sky and compares the canvas with a picture worked
 * out another way. Unturned draws are checked against block arithmetic. Those draws then serve as
 * the reference for others: quarter turns move their pixels, a tiny turn must equal them, and a
 * silhouette must keep their shape. Other turns are judged by geometry at pixel centres, or by
 * shifting a centred draw to the canvas edges. The comparison text is empty when two pictures
 * match, hence the "" in the expectations. Alpha is judged on one pixel instead, with a tolerance
 * of one step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "platform/render/canvas.hpp"
#include "render_fixtures.hpp"

namespace orb::render {
namespace {

using test::ArtSprite;
using test::diff;
using test::kSky;
using test::Picture;
using test::snapshot;

// Asymmetric on both axes so every mirror or turn shows.
const std::vector<std::vector<std::string>> kArt = {{
    "ab.c",
    "a.bb",
    "ccca",
}};

// Where an unturned draw must put each art pixel: art pixel (i, j) is a bw x bh block whose
// corner sits (i - origin) blocks from the rounded origin; a mirrored axis reflects the
// block about the origin.
Picture expected_blocks(const ArtSprite& art, int frame, int ox, int oy, int bw, int bh,
                        bool mirror_x, bool mirror_y) {
    const assets::Sprite& s = art.sprite;
    Picture p;
    for (int j = 0; j < s.height; ++j) {
        for (int i = 0; i < s.width; ++i) {
            const int idx = art.index(frame, i, j);
            // Index 0 is see-through, so the sky stays there and the pixel has no entry in the
            // picture.
            if (idx == 0) continue;
            // A mirrored block starts where its far edge lands, which is why `i + 1` is used. With
            // the origin at column 2, blocks 3 wide and ox at 100, column 2 covers 100 to 102
            // unmirrored and 97 to 99 mirrored.
            const int x0 = mirror_x ? ox - (i + 1 - s.origin_x) * bw : ox + (i - s.origin_x) * bw;
            const int y0 = mirror_y ? oy - (j + 1 - s.origin_y) * bh : oy + (j - s.origin_y) * bh;
            // Only pixels on the canvas are expected, since a snapshot can see no others. A block
            // wholly outside adds nothing, so the "off" cases expect an empty picture.
            for (int y = y0; y < y0 + bh; ++y)
                for (int x = x0; x < x0 + bw; ++x)
                    if (test::on_canvas(x, y)) p[{x, y}] = art.color(idx);
        }
    }
    return p;
}

// One unturned draw. The origin is counted in art pixels and may lie outside the art. The draw
// scales must be whole numbers, because the block size is worked out in integers.
struct PlaceCase {
    const char* name;
    int origin_x, origin_y, art_scale;
    float xscale, yscale;
    float x, y;
    int want_ox, want_oy;  // the origin after rounding
};

class SpritePlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SpritePlacement, ArtPixelsLandAsBlocksAroundTheRoundedOrigin) {
    const PlaceCase& k = GetParam();
    ArtSprite art(kArt, k.origin_x, k.origin_y, k.art_scale);
    Canvas canvas;
    canvas.clear(kSky);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = k.x;
    d.y = k.y;
    d.xscale = k.xscale;
    d.yscale = k.yscale;
    canvas.draw_sprite(d);
    // The sign is dropped here and passed on as the mirror flag. In "art_and_draw_scale" a block
    // is 2 * 3 = 6 wide and 1 * 3 = 3 high.
    const int bw = static_cast<int>(std::fabs(k.xscale)) * k.art_scale;
    const int bh = static_cast<int>(std::fabs(k.yscale)) * k.art_scale;
    EXPECT_EQ(diff(snapshot(canvas), expected_blocks(art, 0, k.want_ox, k.want_oy, bw, bh,
                                                     k.xscale < 0, k.yscale < 0)),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpritePlacement,
    ::testing::Values(PlaceCase{"origin_top_left", 0, 0, 1, 1, 1, 100, 200, 100, 200},
                      PlaceCase{"origin_inside", 2, 1, 1, 1, 1, 100, 200, 100, 200},
                      PlaceCase{"origin_outside_the_art", -3, 5, 1, 1, 1, 100, 200, 100, 200},
                      PlaceCase{"art_scale_3", 1, 1, 3, 1, 1, 50, 60, 50, 60},
                      PlaceCase{"draw_scale_2x3", 1, 0, 1, 2, 3, 50, 60, 50, 60},
                      PlaceCase{"art_and_draw_scale", 3, 2, 3, 2, 1, 50, 60, 50, 60},
                      PlaceCase{"mirror_x", 0, 0, 1, -1, 1, 100, 200, 100, 200},
                      PlaceCase{"mirror_x_scaled_origin_inside", 2, 1, 3, -1, 1, 100, 200, 100,
                                200},
                      PlaceCase{"flip_y", 1, 1, 2, 1, -1, 100, 200, 100, 200},
                      PlaceCase{"mirror_both_scaled", 1, 2, 3, -2, -1, 100, 200, 100, 200},
                      PlaceCase{"subpixel_rounds_down", 1, 1, 3, 1, 1, 100.49f, 200.2f, 100, 200},
                      PlaceCase{"subpixel_rounds_up", 1, 1, 3, 1, 1, 100.5f, 199.5f, 101, 200},
                      PlaceCase{"negative_subpixel", 0, 0, 1, 1, 1, -0.5f, -0.51f, 0, -1},
                      PlaceCase{"clip_left", 1, 1, 3, 1, 1, -2, 300, -2, 300},
                      PlaceCase{"clip_right", 1, 1, 3, 1, 1, 476, 300, 476, 300},
                      PlaceCase{"clip_top", 1, 1, 3, 1, 1, 200, -3, 200, -3},
                      PlaceCase{"clip_bottom", 1, 1, 3, 1, 1, 200, 797, 200, 797},
                      PlaceCase{"clip_corner_mirrored", 1, 1, 3, -1, -1, 1, 1, 1, 1},
                      PlaceCase{"clip_far_corner", 1, 1, 3, 1, 1, 478, 798, 478, 798},
                      PlaceCase{"off_left", 0, 0, 3, 1, 1, -12, 300, -12, 300},
                      PlaceCase{"off_right", 0, 0, 3, 1, 1, 480, 300, 480, 300},
                      PlaceCase{"off_top", 0, 0, 3, 1, 1, 200, -9, 200, -9},
                      PlaceCase{"off_bottom", 0, 0, 3, 1, 1, 200, 800, 200, 800},
                      PlaceCase{"far_away", 0, 0, 3, 1, 1, -1e9f, 1e9f, -1000000000, 1000000000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteDraw, OffCanvasDrawsLeaveTheCanvasUntouched) {
    ArtSprite art(kArt, 1, 1, 3);
    // An unturned draw, an exact quarter turn and an odd angle, as each may find its pixels in a
    // different way.
    for (float angle : {0.0f, 90.0f, 33.0f}) {
        // The farthest corner of the art is 9 across and 6 down from the origin, about 10.8 away,
        // so an origin 20 pixels outside clears the canvas at any angle. The last position does
        // not fit in an int, so it must not be converted without a check.
        for (auto [x, y] : {std::pair{-20.0f, 400.0f},
                            {500.0f, 400.0f},
                            {240.0f, -20.0f},
                            {240.0f, 820.0f},
                            {3e9f, -3e9f}}) {
            Canvas canvas;
            canvas.clear(kSky);
            SpriteDraw d;
            d.sprite = &art.sprite;
            d.x = x;
            d.y = y;
            d.angle = angle;
            canvas.draw_sprite(d);
            EXPECT_TRUE(snapshot(canvas).empty()) << "at " << x << "," << y << " angle " << angle;
        }
    }
}

// Pairs a requested frame with the one it must wrap to.
struct FrameCase {
    int frame;
    int shown;  // which frame must appear
};

class SpriteFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SpriteFrames, FrameIsTakenModuloTheCountBothWays) {
    // Three frames of one pixel, each in its own colour, so the colour alone tells which frame was
    // drawn.
    ArtSprite art({{"a"}, {"b"}, {"c"}}, 0, 0, 2);
    Canvas canvas;
    canvas.clear(kSky);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.frame = GetParam().frame;
    d.x = 10;
    d.y = 10;
    canvas.draw_sprite(d);
    EXPECT_EQ(
        diff(snapshot(canvas), expected_blocks(art, GetParam().shown, 10, 10, 2, 2, false, false)),
        "");
}

// The remainder in C++ keeps the sign, so -1 % 3 is -1 and has to be lifted to 2. INT_MIN leaves
// -2, which becomes 1; it also has no positive counterpart in an int, so negating it first would
// overflow.
INSTANTIATE_TEST_SUITE_P(Table, SpriteFrames,
                         ::testing::Values(FrameCase{0, 0}, FrameCase{1, 1}, FrameCase{2, 2},
                                           FrameCase{3, 0}, FrameCase{7, 1}, FrameCase{-1, 2},
                                           FrameCase{-3, 0}, FrameCase{-4, 2},
                                           FrameCase{INT_MIN, 1}, FrameCase{INT_MAX, 1}));

// --- Turns -----------------------------------------------------------------------------

struct TurnCase {
    const char* name;
    int origin_x, origin_y, art_scale;
    float xscale, yscale;
    float angle;
    int quarter;  // counter-clockwise quarter turns the angle amounts to
};

// A quarter turn counter-clockwise on a y-down screen takes the canvas pixel at offset (a, b)
// from the origin to (b, -a - 1): the top of the art turns to the left.
std::pair<int, int> turn_pixel(int a, int b, int quarter) {
    // The -1 is there because an offset names a pixel's top left corner while the turn acts on its
    // area. Starting at (0, 0), the turns give (0, -1), (-1, -1), (-1, 0) and then (0, 0) again,
    // so four of them come back to the start.
    for (int q = 0; q < quarter; ++q) {
        const int na = b, nb = -a - 1;
        a = na;
        b = nb;
    }
    return {a, b};
}

class SpriteQuarterTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SpriteQuarterTurns, MapEveryPixelExactly) {
    const TurnCase& k = GetParam();
    ArtSprite art(kArt, k.origin_x, k.origin_y, k.art_scale);
    const int ox = 240, oy = 400;
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = ox;
    d.y = oy;
    d.xscale = k.xscale;
    d.yscale = k.yscale;

    // The unturned draw is the reference and must be made before the angle is set. It already
    // holds any mirroring and stretching, so the test also fixes the order: scale first, then
    // turn.
    Canvas flat;
    flat.clear(kSky);
    flat.draw_sprite(d);
    Picture want;
    for (const auto& [pos, c] : snapshot(flat)) {
        const auto [a, b] = turn_pixel(pos.first - ox, pos.second - oy, k.quarter);
        want[{ox + a, oy + b}] = c;
    }
    // Without pixels in the reference, two empty pictures would match and prove nothing.
    ASSERT_FALSE(want.empty());

    Canvas turned;
    turned.clear(kSky);
    d.angle = k.angle;
    turned.draw_sprite(d);
    EXPECT_EQ(diff(snapshot(turned), want), "");
}

// Angles outside one turn must wrap: -90 counts as three quarters and 450 as one. Exact equality
// is asked for, so a quarter turn may not lose or double a pixel through rounding.
INSTANTIATE_TEST_SUITE_P(
    Table, SpriteQuarterTurns,
    ::testing::Values(TurnCase{"q90", 0, 0, 1, 1, 1, 90, 1},
                      TurnCase{"q180", 0, 0, 1, 1, 1, 180, 2},
                      TurnCase{"q270", 0, 0, 1, 1, 1, 270, 3},
                      TurnCase{"q90_scaled_origin_inside", 2, 1, 3, 1, 1, 90, 1},
                      TurnCase{"q180_scaled_origin_inside", 2, 1, 3, 1, 1, 180, 2},
                      TurnCase{"q270_scaled_origin_inside", 2, 1, 3, 1, 1, 270, 3},
                      TurnCase{"minus90_is_270", 1, 2, 2, 1, 1, -90, 3},
                      TurnCase{"q450_is_90", 1, 2, 2, 1, 1, 450, 1},
                      TurnCase{"minus180", 1, 2, 2, 1, 1, -180, 2},
                      TurnCase{"full_turn", 1, 2, 2, 1, 1, 360, 0},
                      TurnCase{"q90_mirrored", 1, 1, 3, -1, 1, 90, 1},
                      TurnCase{"q270_flipped_stretched", 1, 1, 2, 2, -1, 270, 3},
                      TurnCase{"q180_mirrored_both", 3, 0, 1, -2, -3, 180, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteDraw, TinyTurnSamplesLikeTheUnturnedDraw) {
    // The turned path samples at pixel centres; with almost no turn it must pick exactly
    // the art pixels the span path fills.
    ArtSprite art(kArt, 2, 1, 3);
    // The second scale is mirrored and stretched, so the direction of sampling is tested as well.
    for (float xscale : {1.0f, -2.0f}) {
        SpriteDraw d;
        d.sprite = &art.sprite;
        d.x = 100;
        d.y = 100;
        d.xscale = xscale;
        Canvas flat, turned;
        flat.clear(kSky);
        turned.clear(kSky);
        flat.draw_sprite(d);
        // Over the 12 or so pixels this art reaches, 0.001 degrees moves a point by about 0.0002
        // of a pixel. Centres lie half a pixel from the block edges, so none can change its art
        // pixel.
        d.angle = 0.001f;
        turned.draw_sprite(d);
        EXPECT_EQ(diff(snapshot(turned), snapshot(flat)), "") << "xscale " << xscale;
    }
}

TEST(SpriteDraw, FractionalScaleSamplesNearestArtPixel) {
    // 4 art columns at 1.5 canvas pixels each: 6 canvas columns, each taking the art column
    // under its centre; rows stay one to one.
    ArtSprite art({{"abcd"}}, 0, 0, 1);
    Canvas canvas;
    canvas.clear(kSky);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = 50;
    d.y = 50;
    d.xscale = 1.5f;
    canvas.draw_sprite(d);
    Picture want;
    for (int c = 0; c < 6; ++c) {
        // The centres 0.5 to 5.5 divided by 1.5 fall in columns 0, 1, 1, 2, 3, 3. The second and
        // fifth land exactly on an edge and belong to the column that starts there.
        const int i = static_cast<int>((c + 0.5) / 1.5);
        want[{50 + c, 50}] = art.color(art.index(0, i, 0));
    }
    EXPECT_EQ(diff(snapshot(canvas), want), "");
}

TEST(SpriteDraw, FortyFiveDegreesFillsExactlyTheTurnedSquare) {
    // An 8x8 solid square at art scale 3 is 24x24 units about its centre. Sampling at pixel
    // centres inks a pixel exactly when its centre, turned back, lies inside the square.
    ArtSprite art({std::vector<std::string>(8, "aaaaaaaa")}, 4, 4, 3);
    Canvas canvas;
    canvas.clear(kSky);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = 200;
    d.y = 300;
    d.angle = 45;
    canvas.draw_sprite(d);
    const Picture got = snapshot(canvas);
    const double r = std::sqrt(0.5);
    // Half the diagonal of the square, about 16.97: no inked centre can be farther than this from
    // the origin along either axis.
    const double reach = 12 * std::sqrt(2.0);
    for (const auto& [pos, c] : got) {
        EXPECT_LE(std::fabs(pos.first + 0.5 - 200), reach);
        EXPECT_LE(std::fabs(pos.second + 0.5 - 300), reach);
        EXPECT_EQ(c, art.color(1));
    }
    int holes = 0, strays = 0;
    // The window is wider than the reach on every side, so strays next to the square are counted
    // too.
    for (int y = 270; y < 330; ++y) {
        for (int x = 170; x < 230; ++x) {
            const double cx = x + 0.5 - 200, cy = y + 0.5 - 300;
            // Turns the centre back by 45 degrees and asks whether it lies within 12 of the middle
            // on both axes. The sums and differences of the centres are whole numbers, and 16 *
            // 0.7071 is 11.31 while 17 * 0.7071 is 12.02, so no centre falls on the edge and the
            // strict test has no doubtful case.
            const bool inside = std::fabs((cx - cy) * r) < 12 && std::fabs((cx + cy) * r) < 12;
            const bool inked = got.count({x, y}) > 0;
            holes += inside && !inked;
            strays += inked && !inside;
        }
    }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(strays, 0);
    // On the pixel grid the turned square keeps close to its 576 units of area.
    EXPECT_NEAR(static_cast<double>(got.size()), 24.0 * 24.0, 24.0 * 24.0 * 0.08);
}

class SpriteTurnDirection : public ::testing::TestWithParam<float> {};

TEST_P(SpriteTurnDirection, TurnsCounterClockwiseAboutTheOrigin) {
    // A needle standing on its origin: 1x6 art at scale 2, so unturned it covers x in [0, 2)
    // and y in [-12, 0) with its middle at (1, -6).
    ArtSprite art({std::vector<std::string>(6, "a")}, 0, 6, 2);
    Canvas canvas;
    canvas.clear(kSky);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = 240;
    d.y = 400;
    d.angle = GetParam();
    canvas.draw_sprite(d);
    const Picture got = snapshot(canvas);
    ASSERT_FALSE(got.empty());
    // The mean of the inked centres stands for the middle of the needle, which is enough to tell
    // which way it turned.
    double mx = 0, my = 0;
    for (const auto& [pos, c] : got) {
        mx += pos.first + 0.5 - 240;
        my += pos.second + 0.5 - 400;
    }
    mx /= got.size();
    my /= got.size();
    const double t = GetParam() * std::acos(-1.0) / 180.0;
    // Counter-clockwise with y down: (x, y) -> (x cos + y sin, -x sin + y cos).
    EXPECT_NEAR(mx, 1 * std::cos(t) + -6 * std::sin(t), 0.6);
    // At 90 degrees the formulas take (1, -6) to (-6, -1): the needle points left. A clockwise
    // turn would give (6, 1), far outside the tolerance, which only allows for sampling on the
    // pixel grid.
    EXPECT_NEAR(my, -1 * std::sin(t) + -6 * std::cos(t), 0.6);
    // The needle covers 2 * 12 = 24 units, and a turn must keep roughly that many pixels.
    EXPECT_NEAR(static_cast<double>(got.size()), 24.0, 4.0);
}

INSTANTIATE_TEST_SUITE_P(Angles, SpriteTurnDirection,
                         ::testing::Values(30.0f, 45.0f, 120.0f, 200.0f, 315.0f, -60.0f));

TEST(SpriteDraw, TurnedDrawsClipAtEveryEdge) {
    ArtSprite art({{"aabbcc", "abcabc", "cc..aa", "bbbbbb"}}, 3, 2, 3);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.angle = 33;
    d.xscale = -1;
    d.x = 240;
    d.y = 400;
    Canvas whole;
    whole.clear(kSky);
    whole.draw_sprite(d);
    // In the middle of the canvas nothing is cut off, so this is the whole turned shape.
    const Picture centred = snapshot(whole);
    // Each position differs from the centre by whole pixels, so the shape must be the same one
    // moved. The last two put the origin itself outside, where a draw must not be skipped for that
    // alone.
    for (auto [x, y] :
         {std::pair{2, 400}, {478, 400}, {240, 3}, {240, 797}, {-5, -5}, {484, 804}}) {
        Canvas canvas;
        canvas.clear(kSky);
        d.x = static_cast<float>(x);
        d.y = static_cast<float>(y);
        canvas.draw_sprite(d);
        Picture want;
        for (const auto& [pos, c] : centred) {
            // Moves the pixel from the centred draw to the new origin; what falls off the canvas
            // is dropped.
            const int px = pos.first + x - 240, py = pos.second + y - 400;
            if (test::on_canvas(px, py)) want[{px, py}] = c;
        }
        EXPECT_EQ(diff(snapshot(canvas), want), "") << "at " << x << "," << y;
    }
}

TEST(SpriteDraw, SubpixelPositionsGiveIdenticalPixels) {
    ArtSprite art(kArt, 2, 1, 3);
    for (float angle : {0.0f, 17.0f, 90.0f}) {
        SpriteDraw d;
        d.sprite = &art.sprite;
        d.angle = angle;
        d.x = 150;
        d.y = 150;
        Canvas a, b;
        a.clear(kSky);
        b.clear(kSky);
        a.draw_sprite(d);
        // Both coordinates round to 150. The rounding has to come before the sampling, because a
        // fraction left in it could change which art pixels a turned draw picks.
        d.x = 150.3f;
        d.y = 149.6f;
        b.draw_sprite(d);
        const Picture pa = snapshot(a);
        ASSERT_FALSE(pa.empty());
        EXPECT_EQ(diff(snapshot(b), pa), "") << "angle " << angle;
    }
}

// --- Alpha and silhouettes ----------------------------------------------------------------

struct AlphaCase {
    const char* name;
    int palette_index;  // 1 is opaque red, 5 is half-transparent yellow
    float alpha;
    float angle;
    float xscale;
    bool silhouette;
    Color silhouette_color;
};

// The exact blend in doubles, rounded once; the canvas may differ from it by one step.
std::uint8_t lerp(std::uint8_t dst, std::uint8_t src, double a) {
    return static_cast<std::uint8_t>(std::lround(dst + (src - dst) * a));
}

class SpriteAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(SpriteAlpha, BlendsSourceOverTheSky) {
    const AlphaCase& k = GetParam();
    // Turns the palette index back into the letter that ArtSprite reads: 1 is 'a' and 5 is 'e'.
    const char ch = static_cast<char>('a' + k.palette_index - 1);
    // A 2x2 block about its origin covers the origin pixel under every turn.
    ArtSprite art({{std::string(2, ch), std::string(2, ch)}}, 1, 1, 1);
    Canvas canvas;
    canvas.clear(kSky);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = 100;
    d.y = 100;
    d.alpha = k.alpha;
    d.angle = k.angle;
    d.xscale = k.xscale;
    d.silhouette = k.silhouette;
    d.silhouette_color = k.silhouette_color;
    canvas.draw_sprite(d);

    const assets::Rgba pal = test::kPalette[k.palette_index];
    // NaN counts as zero and is tested first, since std::clamp would return it unchanged.
    const double draw_alpha =
        std::isnan(k.alpha) ? 0.0 : std::clamp(static_cast<double>(k.alpha), 0.0, 1.0);
    // The draw's alpha scales the palette's own: index 5 at 0.5 gives 0.5 * 128 / 255, about 0.25.
    double a = draw_alpha * pal.a / 255.0;
    Color src = test::color_of(pal);
    if (k.silhouette) {
        // A silhouette replaces the colour but not the see-through quality of the art, so three
        // alphas multiply here. The colour is then taken as opaque, as its alpha is already in
        // `a`.
        a *= k.silhouette_color.a / 255.0;
        src = Color{k.silhouette_color.r, k.silhouette_color.g, k.silhouette_color.b, 255};
    }
    const Color got = canvas.at(100, 100);
    EXPECT_NEAR(got.r, lerp(kSky.r, src.r, a), 1);
    EXPECT_NEAR(got.g, lerp(kSky.g, src.g, a), 1);
    EXPECT_NEAR(got.b, lerp(kSky.b, src.b, a), 1);
    EXPECT_EQ(got.a, 255);
    // With nothing to blend, no pixel anywhere may change, not just the one read above.
    if (a == 0) {
        EXPECT_TRUE(snapshot(canvas).empty());
    }
    // Full alpha must store the colour itself with no rounding error. "above_one" gets here as
    // well, because 1.5 is clamped to 1.
    if (a == 1) {
        EXPECT_EQ(got, src);
    }
}

const Color kWhite{255, 255, 255, 255};
const Color kHalfWhite{255, 255, 255, 128};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The turned and stretched rows repeat the blends at other angles and at a scale that is not
// whole, since those draws may reach the pixels in another way and must blend alike.
INSTANTIATE_TEST_SUITE_P(
    Table, SpriteAlpha,
    ::testing::Values(
        AlphaCase{"opaque", 1, 1, 0, 1, false, {}}, AlphaCase{"half", 1, 0.5f, 0, 1, false, {}},
        AlphaCase{"quarter", 1, 0.25f, 0, 1, false, {}}, AlphaCase{"zero", 1, 0, 0, 1, false, {}},
        AlphaCase{"negative", 1, -0.5f, 0, 1, false, {}},
        AlphaCase{"nan", 1, kNaN, 0, 1, false, {}},
        AlphaCase{"above_one", 1, 1.5f, 0, 1, false, {}},
        AlphaCase{"palette_alpha", 5, 1, 0, 1, false, {}},
        AlphaCase{"palette_and_draw_alpha", 5, 0.5f, 0, 1, false, {}},
        AlphaCase{"turned_half", 1, 0.5f, 45, 1, false, {}},
        AlphaCase{"turned_palette_alpha", 5, 1, 90, 1, false, {}},
        AlphaCase{"stretched_half", 1, 0.5f, 0, 1.5f, false, {}},
        AlphaCase{"silhouette", 1, 1, 0, 1, true, kWhite},
        AlphaCase{"silhouette_half", 1, 0.5f, 0, 1, true, kWhite},
        AlphaCase{"silhouette_colour_alpha", 1, 1, 0, 1, true, kHalfWhite},
        AlphaCase{"silhouette_palette_alpha", 5, 1, 0, 1, true, kWhite},
        AlphaCase{"silhouette_turned", 1, 0.5f, 30, 1, true, Color{10, 240, 200, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteDraw, SilhouetteKeepsTheShapeAndOnlyTheShape) {
    ArtSprite art(kArt, 1, 1, 2);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = 60;
    d.y = 60;
    Canvas plain, shadow;
    plain.clear(kSky);
    shadow.clear(kSky);
    plain.draw_sprite(d);
    d.silhouette = true;
    d.silhouette_color = Color{1, 2, 3, 255};
    shadow.draw_sprite(d);
    Picture want;
    // The plain draw supplies the positions and every colour is replaced by one, so both a pixel
    // left out and art colour showing through would fail.
    for (const auto& [pos, c] : snapshot(plain)) want[pos] = Color{1, 2, 3, 255};
    EXPECT_EQ(diff(snapshot(shadow), want), "");
}

TEST(SpriteDraw, DegenerateInputsDrawNothing) {
    ArtSprite art(kArt, 1, 1, 3);
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad {
        float x, y, xscale, yscale, angle;
    };
    // Each row spoils a single field. A NaN or infinite value has no meaning as a pixel position,
    // and a scale of zero would have the inverse mapping divide by zero, so such a draw has to be
    // dropped whole.
    for (const Bad& b : {Bad{kNaN, 10, 1, 1, 0}, Bad{10, kNaN, 1, 1, 0}, Bad{10, 10, 0, 1, 0},
                         Bad{10, 10, 1, 0, 0}, Bad{10, 10, inf, 1, 0}, Bad{10, 10, 1, kNaN, 0},
                         Bad{10, 10, 1, 1, kNaN}, Bad{10, 10, 1, 1, inf}}) {
        Canvas canvas;
        canvas.clear(kSky);
        SpriteDraw d;
        d.sprite = &art.sprite;
        d.x = b.x;
        d.y = b.y;
        d.xscale = b.xscale;
        d.yscale = b.yscale;
        d.angle = b.angle;
        canvas.draw_sprite(d);
        EXPECT_TRUE(snapshot(canvas).empty());
    }
    Canvas canvas;
    canvas.clear(kSky);
    canvas.draw_sprite(SpriteDraw{});  // no sprite at all
    EXPECT_TRUE(snapshot(canvas).empty());
}

TEST(SpriteDraw, HugeStretchClipsToTheCanvas) {
    ArtSprite art({{"a"}}, 0, 0, 1);
    Canvas canvas;
    canvas.clear(kSky);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = 240;
    d.y = 400;
    // The single art pixel becomes a million wide, of which only the stretch from 240 to the right
    // edge can show. The row stays one pixel high.
    d.xscale = 1e6f;
    canvas.draw_sprite(d);
    Picture want;
    for (int x = 240; x < Canvas::kWidth; ++x) want[{x, 400}] = art.color(1);
    EXPECT_EQ(diff(snapshot(canvas), want), "");
}

TEST(SpriteDraw, PaletteIndicesPastThePaletteAreTransparent) {
    ArtSprite art({{"ag"}}, 0, 0, 1);  // 'g' is index 7, past the six colours
    Canvas canvas;
    canvas.clear(kSky);
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = 5;
    d.y = 5;
    canvas.draw_sprite(d);
    // Only the 'a' may appear. The sprite carries the length of its palette, and an index beyond
    // it has to be caught before the lookup, or the draw would read past the end of the colours.
    EXPECT_EQ(diff(snapshot(canvas), Picture{{{5, 5}, art.color(1)}}), "");
}

}  // namespace
}  // namespace orb::render
