// A turned sprite is sampled once and then reused (for an outline's silhouettes, for a turn
// that comes back): reuse must never show, and the one-pass outline must lay down exactly
// the pixels of its five separate draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/canvas.hpp"
#include "render_fixtures.hpp"

namespace orb::render {
namespace {

using test::ArtSprite;
using test::diff;
using test::kSky;
using test::Picture;
using test::snapshot;

// Keyed-out corners and a hole, so silhouettes show through the sprite's own gaps.
const std::vector<std::vector<std::string>> kBlock = {{
    ".aab",
    "ab.b",
    "cccd",
    "dd..",
}};
// The same shape with a see-through colour in it.
const std::vector<std::vector<std::string>> kGlassy = {{
    ".aae",
    "ae.b",
    "cccd",
    "dd..",
}};

using test::opaque_palette;

// A background with something on it, so "left alone" and "covered" differ everywhere.
void paint_background(Canvas& c) {
    c.clear(kSky);
    c.fill_rect(0, 0, 480, 400, Color::hex(0x305070));
    c.fill_rect(100, 350, 380, 450, Color::hex(0xA0A000), 0.5f);
}

std::array<SpriteDraw, 4> silhouettes_of(const SpriteDraw& d, float step, Color colour) {
    const float off[4][2] = {{-step, step}, {step, -step}, {-step, -step}, {step, step}};
    std::array<SpriteDraw, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = d;
        out[i].x = d.x + off[i][0];
        out[i].y = d.y + off[i][1];
        out[i].alpha = 1;
        out[i].silhouette = true;
        out[i].silhouette_color = colour;
    }
    return out;
}

struct OutlineCase {
    const char* name;
    bool glassy;
    float x, y, xscale, yscale, angle, alpha;
    std::uint8_t outline_alpha;
};

class OutlinedDraw : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlinedDraw, LaysDownTheFiveDrawsPixels) {
    const OutlineCase& k = GetParam();
    ArtSprite art(k.glassy ? kGlassy : kBlock, 2, 2, 3, k.glassy ? test::kPalette : opaque_palette());
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = k.x;
    d.y = k.y;
    d.xscale = k.xscale;
    d.yscale = k.yscale;
    d.angle = k.angle;
    d.alpha = k.alpha;
    const Color white{255, 255, 255, k.outline_alpha};
    const auto sil = silhouettes_of(d, 3, white);

    Canvas five, one;
    paint_background(five);
    paint_background(one);
    for (const SpriteDraw& s : sil) five.draw_sprite(s);
    five.draw_sprite(d);
    one.draw_outlined(sil, d);
    const Picture want = snapshot(five);
    EXPECT_EQ(diff(snapshot(one), want), "");
    // The outline shows at all: the five draws changed the background.
    Canvas bare;
    paint_background(bare);
    EXPECT_NE(diff(snapshot(bare), want), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutlinedDraw,
    ::testing::Values(OutlineCase{"turned", false, 240, 300, 1, 1, 33, 1, 255},
                      OutlineCase{"quarter_turn", false, 240, 300, 1, 1, 90, 1, 255},
                      OutlineCase{"upright", false, 240, 300, 1, 1, 0, 1, 255},
                      OutlineCase{"upright_mirrored", false, 240, 300, -1, 1, 0, 1, 255},
                      OutlineCase{"upright_flipped", false, 240.4f, 299.6f, 1, -1, 0, 1, 255},
                      OutlineCase{"half_turn", false, 240, 300, 1, 1, 180, 1, 255},
                      OutlineCase{"upright_across_the_top_left", false, 2, 4, 1, 1, 0, 1, 255},
                      OutlineCase{"upright_across_the_bottom_right", false, 479, 799, -1, -1, 0, 1, 255},
                      OutlineCase{"upright_blocks_wider_than_the_offset", false, 240, 300, 2, 1, 0, 1, 255},
                      OutlineCase{"upright_see_through", true, 240, 300, 1, 1, 0, 1, 255},
                      OutlineCase{"scaled_mirrored", false, 200.4f, 420.6f, -2, 1.5f, 147, 1, 255},
                      OutlineCase{"across_the_left_edge", false, 4, 200, 2, 2, 61, 1, 255},
                      OutlineCase{"across_the_bottom_right", false, 477, 797, 2, 2, 299, 1, 255},
                      OutlineCase{"mostly_off_the_left_edge", false, -7, 300, 1, 1, 45, 1, 255},
                      OutlineCase{"see_through_colour", true, 240, 300, 1, 1, 33, 1, 255},
                      OutlineCase{"faded_sprite", false, 240, 300, 1, 1, 33, 0.5f, 255},
                      OutlineCase{"faded_outline", false, 240, 300, 1, 1, 33, 1, 128}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutlinedDrawOffTheCanvas, LeavesTheCanvasAlone) {
    // Wholly outside the canvas, each side and far: nothing is drawn (and nothing beyond the
    // canvas is touched), turned or upright.
    ArtSprite art(kBlock, 2, 2, 3, opaque_palette());
    const float places[][2] = {{-60, 300}, {560, 300}, {240, -70}, {240, 880}, {-5000, -5000}};
    for (const auto& at : places) {
        for (float angle : {0.0f, 45.0f}) {
            SpriteDraw d;
            d.sprite = &art.sprite;
            d.x = at[0];
            d.y = at[1];
            d.angle = angle;
            Canvas c, bare;
            paint_background(c);
            paint_background(bare);
            c.draw_outlined(silhouettes_of(d, 3, Color{255, 255, 255, 255}), d);
            EXPECT_EQ(diff(snapshot(c), snapshot(bare)), "") << at[0] << ", " << at[1] << " at " << angle;
        }
    }
}

TEST(TurnReuse, AKeptTurnLandsWhereItIsDrawn) {
    // The same turn drawn twice: the second time from the kept picture, at a new place. It
    // must match a fresh canvas's drawing there, and be the first picture moved whole.
    ArtSprite art(kBlock, 1, 2, 3, opaque_palette());
    for (float angle : {17.0f, 90.0f, 233.5f}) {
        SpriteDraw d;
        d.sprite = &art.sprite;
        d.angle = angle;
        d.x = 100;
        d.y = 120;
        Canvas reused, fresh_a, fresh_b;
        for (Canvas* c : {&reused, &fresh_a, &fresh_b}) c->clear(kSky);
        fresh_a.draw_sprite(d);
        for (int i = 0; i < 3; ++i) reused.draw_sprite(d);  // seen, then kept
        reused.clear(kSky);
        d.x = 307;
        d.y = 611;
        reused.draw_sprite(d);
        fresh_b.draw_sprite(d);
        const Picture b = snapshot(fresh_b);
        EXPECT_EQ(diff(snapshot(reused), b), "") << "angle " << angle;
        Picture moved;
        for (const auto& [at, colour] : snapshot(fresh_a)) moved[{at.first + 207, at.second + 491}] = colour;
        EXPECT_EQ(diff(b, moved), "") << "angle " << angle;
        EXPECT_FALSE(b.empty());
    }
}

TEST(TurnReuse, AKeptTurnIsCutRightAtEachEdge) {
    // Kept once in the open, then laid down across each edge and corner of the canvas: only
    // the part that shows, each stretch cut where the canvas ends, as a fresh canvas draws it.
    ArtSprite art(kBlock, 1, 2, 3, opaque_palette());
    const float places[][2] = {{3, 300}, {477, 300}, {240, 2}, {240, 798}, {1, 1}, {479, 799}, {-4, 402}};
    for (const float angle : {23.0f, 90.0f, 151.0f}) {
        SpriteDraw d;
        d.sprite = &art.sprite;
        d.angle = angle;
        d.x = 200;
        d.y = 200;
        Canvas kept;
        for (int i = 0; i < 3; ++i) kept.draw_sprite(d);  // seen, then kept
        for (const auto& at : places) {
            d.x = at[0];
            d.y = at[1];
            Canvas fresh;
            fresh.clear(kSky);
            fresh.draw_sprite(d);
            kept.clear(kSky);
            kept.draw_sprite(d);
            const Picture want = snapshot(fresh);
            EXPECT_EQ(diff(snapshot(kept), want), "") << at[0] << ", " << at[1] << " at " << angle;
            EXPECT_FALSE(want.empty());
        }
        EXPECT_GE(kept.turn_keep_stats().from_keep, std::size(places));
    }
}

TEST(TurnReuse, ArtSharingPixelsButNotAPaletteIsNotMixedUp) {
    // Two sprites over the same index grid, one with a palette where 'a' is keyed out: a
    // picture kept for one must not stand in for the other.
    std::vector<assets::Rgba> keyed = opaque_palette();
    keyed[1].a = 0;
    ArtSprite plain(kBlock, 2, 2, 3, opaque_palette());
    ArtSprite holes(kBlock, 2, 2, 3, keyed);
    assets::Sprite shared = holes.sprite;
    shared.pixels = plain.sprite.pixels;
    SpriteDraw d;
    d.angle = 41;
    d.x = 200;
    d.y = 200;
    const auto sil = silhouettes_of(d, 3, Color::hex(0xFFFFFF));
    Canvas mixed, alone;
    mixed.clear(kSky);
    alone.clear(kSky);
    d.sprite = &plain.sprite;
    for (int i = 0; i < 3; ++i) mixed.draw_sprite(d);
    mixed.clear(kSky);
    d.sprite = &shared;
    auto s2 = sil;
    for (auto& s : s2) s.sprite = &shared;
    mixed.draw_outlined(s2, d);
    for (const auto& s : s2) alone.draw_sprite(s);
    alone.draw_sprite(d);
    Canvas other;
    other.clear(kSky);
    d.sprite = &holes.sprite;
    for (auto& s : s2) s.sprite = &holes.sprite;
    other.draw_outlined(s2, d);
    EXPECT_EQ(diff(snapshot(mixed), snapshot(alone)), "");
    EXPECT_EQ(diff(snapshot(other), snapshot(alone)), "");
}

TEST(TurnReuse, ArtChangedInPlaceIsSampledAfresh) {
    // The same memory holding other art (freed and reused, or rewritten): a picture kept
    // from before must not come back.
    ArtSprite art(kBlock, 2, 2, 3, opaque_palette());
    std::vector<std::uint8_t> pixels(art.sprite.pixels, art.sprite.pixels + 16);
    assets::Sprite sprite = art.sprite;
    sprite.pixels = pixels.data();
    SpriteDraw d;
    d.sprite = &sprite;
    d.angle = 29;
    d.x = 150;
    d.y = 150;
    Canvas kept;
    kept.clear(kSky);
    for (int i = 0; i < 3; ++i) kept.draw_sprite(d);
    for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(p == 0 ? 3 : 0);
    kept.clear(kSky);
    kept.draw_sprite(d);
    Canvas fresh;
    fresh.clear(kSky);
    fresh.draw_sprite(d);
    EXPECT_EQ(diff(snapshot(kept), snapshot(fresh)), "");
}

// What a kept picture was made from, changed where it lies: its index grid, which of its
// colours are keyed out, or the colours themselves (which a kept picture of solid art holds
// ready to copy).
enum class Change { Pixels, KeyedOut, Recoloured };

struct StaleCase {
    const char* name;
    Change change;
    bool clear_between;  // false: changed between two draws of one frame
    float angle;
};

void apply(Change change, std::vector<std::uint8_t>& pixels, std::vector<assets::Rgba>& palette) {
    switch (change) {
        case Change::Pixels:
            for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(p == 0 ? 3 : 0);
            break;
        case Change::KeyedOut:
            palette[1].a = 0;
            break;
        case Change::Recoloured:
            palette[2] = assets::Rgba{200, 120, 10, 255};
            break;
    }
}

class KeptTurnAfterAChange : public ::testing::TestWithParam<StaleCase> {};

TEST_P(KeptTurnAfterAChange, IsNeverShownStale) {
    const StaleCase& k = GetParam();
    ArtSprite art(kBlock, 2, 2, 3, opaque_palette());
    std::vector<std::uint8_t> pixels(art.sprite.pixels, art.sprite.pixels + 16);
    std::vector<assets::Rgba> palette(art.sprite.palette, art.sprite.palette + art.sprite.palette_size);
    // The art before and after the change, each at addresses of its own, for the canvases
    // that never saw the other.
    std::vector<std::uint8_t> pixels_before = pixels, pixels_after = pixels;
    std::vector<assets::Rgba> palette_before = palette, palette_after = palette;
    apply(k.change, pixels_after, palette_after);
    auto sprite_of = [&](std::vector<std::uint8_t>& px, std::vector<assets::Rgba>& pal) {
        assets::Sprite s = art.sprite;
        s.pixels = px.data();
        s.palette = pal.data();
        return s;
    };
    assets::Sprite changing = sprite_of(pixels, palette);
    const assets::Sprite before = sprite_of(pixels_before, palette_before);
    const assets::Sprite after = sprite_of(pixels_after, palette_after);

    SpriteDraw first;
    first.angle = k.angle;
    first.x = 150;
    first.y = 150;
    SpriteDraw second = first;
    second.x = 320;
    second.y = 500;

    Canvas kept;
    kept.clear(kSky);
    first.sprite = &changing;
    for (int i = 0; i < 3; ++i) kept.draw_sprite(first);
    ASSERT_GT(kept.turn_keep_stats().from_keep, 0u) << "the turn was not kept before the change";
    apply(k.change, pixels, palette);
    if (k.clear_between) kept.clear(kSky);
    second.sprite = &changing;
    kept.draw_sprite(second);

    Canvas fresh;
    fresh.clear(kSky);
    if (!k.clear_between) {
        first.sprite = &before;
        fresh.draw_sprite(first);
    }
    second.sprite = &after;
    fresh.draw_sprite(second);
    const Picture want = snapshot(fresh);
    EXPECT_EQ(diff(snapshot(kept), want), "");
    // The change shows: the art as it was draws another picture there.
    Canvas old;
    old.clear(kSky);
    if (!k.clear_between) old.draw_sprite(first);
    second.sprite = &before;
    old.draw_sprite(second);
    EXPECT_NE(diff(snapshot(old), want), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptTurnAfterAChange,
    ::testing::Values(StaleCase{"pixels_next_frame", Change::Pixels, true, 29},
                      StaleCase{"pixels_within_a_frame", Change::Pixels, false, 29},
                      StaleCase{"keyed_out_next_frame", Change::KeyedOut, true, 233.5f},
                      StaleCase{"keyed_out_within_a_frame", Change::KeyedOut, false, 90},
                      StaleCase{"recoloured_next_frame", Change::Recoloured, true, 61},
                      StaleCase{"recoloured_within_a_frame", Change::Recoloured, false, 301}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TurnReuse, ASilhouetteAndItsSpriteShareATurnButNotColours) {
    // An outline drawn draw by draw keeps one picture for the silhouettes and the sprite: the
    // sprite's colours, kept ready to copy, must not leak into a silhouette, nor the
    // silhouette's colour into the sprite.
    ArtSprite art(kBlock, 2, 2, 3, opaque_palette());
    SpriteDraw sprite;
    sprite.sprite = &art.sprite;
    sprite.angle = 47;
    sprite.x = 200;
    sprite.y = 260;
    SpriteDraw red = sprite;
    red.silhouette = true;
    red.silhouette_color = Color::hex(0xFF2020);
    auto alone = [](const SpriteDraw& d) {
        Canvas c;
        c.clear(kSky);
        c.draw_sprite(d);
        return snapshot(c);
    };
    const Picture want_sprite = alone(sprite), want_red = alone(red);
    ASSERT_NE(diff(want_sprite, want_red), "");
    Canvas c;
    for (const SpriteDraw* d : {&sprite, &sprite, &sprite, &red, &sprite, &red, &red, &sprite}) {
        c.clear(kSky);
        c.draw_sprite(*d);
        EXPECT_EQ(diff(snapshot(c), d->silhouette ? want_red : want_sprite), "")
            << (d->silhouette ? "silhouette" : "sprite");
    }
    EXPECT_GT(c.turn_keep_stats().from_keep, 0u);
}

TEST(TurnReuse, TheKeepHoldsItsMemoryBudget) {
    // Round art big enough that a few dozen of its turns fill the budget, turned to far more
    // angles than that, each drawn three times (seen, kept, served): the keep must let
    // pictures go to stay within its budget, and still serve and draw right what comes back.
    constexpr int kSide = 64;
    std::vector<std::string> rows;
    for (int j = 0; j < kSide; ++j) {
        std::string row;
        for (int i = 0; i < kSide; ++i) {
            const int di = 2 * i - kSide + 1, dj = 2 * j - kSide + 1;
            row += di * di + dj * dj > kSide * kSide ? '.' : static_cast<char>('a' + (i / 3 + j / 5) % 4);
        }
        rows.push_back(row);
    }
    ArtSprite art({rows}, kSide / 2, kSide / 2, 2, opaque_palette());
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = 240;
    d.y = 400;
    Canvas c;
    c.clear(kSky);
    constexpr int kAngles = 150;
    std::size_t most = 0;
    for (int turn = 1; turn <= kAngles; ++turn) {
        d.angle = static_cast<float>(turn) * 2.3f;
        for (int i = 0; i < 3; ++i) c.draw_sprite(d);
        const Canvas::TurnKeepStats st = c.turn_keep_stats();
        ASSERT_LE(st.bytes, Canvas::kTurnKeepBudget) << "after turn " << turn;
        most = std::max(most, st.bytes);
    }
    const Canvas::TurnKeepStats st = c.turn_keep_stats();
    // It was the budget that held the keep back: it filled most of it.
    EXPECT_GT(most, Canvas::kTurnKeepBudget / 2);
    EXPECT_GE(st.from_keep, static_cast<std::uint64_t>(kAngles));
    // What is kept after all that letting go lands right, as does what was let go.
    for (const float angle : {kAngles * 2.3f, 2.3f}) {
        d.angle = angle;
        Canvas fresh;
        fresh.clear(kSky);
        fresh.draw_sprite(d);
        c.clear(kSky);
        c.draw_sprite(d);
        EXPECT_EQ(diff(snapshot(c), snapshot(fresh)), "") << "angle " << angle;
    }
}

}  // namespace
}  // namespace orb::render
