// A turned sprite is sampled once and then reused (for an outline's silhouettes, for a turn
// that comes back): reuse must never show, and the one-pass outline must lay down exactly
// the pixels of its five separate draws.
#include <gtest/gtest.h>

#include <array>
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

// The test palette without its see-through colour: every colour covers outright, which is
// what lets an outline go in one pass.
std::vector<assets::Rgba> opaque_palette() {
    std::vector<assets::Rgba> p = test::kPalette;
    p.pop_back();
    return p;
}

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

}  // namespace
}  // namespace orb::render
