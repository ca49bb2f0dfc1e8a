// Where the processor has AVX2, turned art is sampled eight pixels at a time. Whatever is
// drawn, the picture must be the one the plain loops give, pixel for pixel: the same scenes
// are drawn both ways and compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/render/canvas.hpp"
#include "render_fixtures.hpp"

namespace orb::render {
namespace {

using test::ArtSprite;
using test::kSky;
using test::opaque_palette;
using test::round_rows;

struct Props {
    // Tiny opaque art: rows of one to a few dozen pixels, so every partial group of eight.
    ArtSprite block{{{".aab", "ab.b", "cccd", "dd.."}}, 2, 2, 3, opaque_palette()};
    ArtSprite disc{{round_rows(30, false)}, 15, 15, 2, opaque_palette()};
    ArtSprite glassy{{round_rows(26, true)}, 13, 13, 2};
    ArtSprite star{{{".a.", "aba", ".a."}}, 1, 1, 3};
};

SpriteDraw at(const ArtSprite& art, float x, float y, float angle, float scale = 1, float alpha = 1) {
    SpriteDraw d = test::sprite_at(art, x, y, angle, scale, scale);
    d.alpha = alpha;
    return d;
}

void outlined(Canvas& c, const SpriteDraw& d, float step) { c.draw_outlined(test::silhouettes(d, step), d); }

using Scene = void (*)(Canvas&, const Props&);

struct WideCase {
    const char* name;
    Scene draw;
};

const WideCase kCases[] = {
    {"opaque_art_at_every_quadrant_and_scale",
     [](Canvas& c, const Props& p) {
         for (int i = 0; i < 48; ++i)
             c.draw_sprite(at(p.block, 40.0f + (i % 8) * 55, 60.0f + (i / 8) * 120, 7.5f * i + 0.3f,
                              0.4f + 0.23f * (i % 9)));
         c.draw_sprite(at(p.disc, 240, 700, 33, 1.7f));
         c.draw_sprite(at(p.disc, 240, 700, 213, -0.9f));  // mirrored, over the first
     }},
    {"opaque_art_cut_at_each_edge",
     [](Canvas& c, const Props& p) {
         c.draw_sprite(at(p.disc, -3, 300, 21, 1.5f));
         c.draw_sprite(at(p.disc, 483, 500, 148, 1.5f));
         c.draw_sprite(at(p.disc, 200, -5, 259, 1.5f));
         c.draw_sprite(at(p.disc, 300, 806, 301, 1.5f));
         c.draw_sprite(at(p.block, 1, 1, 45, 2));
         c.draw_sprite(at(p.block, 479, 799, 97, 2));
     }},
    {"see_through_art_over_the_clear_colour_stars_and_other_art",
     [](Canvas& c, const Props& p) {
         for (int i = 0; i < 60; ++i) c.draw_sprite(at(p.star, 13.0f + (i * 97) % 460, 11.0f + (i * 211) % 780, 0));
         c.draw_sprite(at(p.disc, 300, 420, 12, 1.2f));
         for (int i = 0; i < 12; ++i)
             c.draw_sprite(at(p.glassy, 60.0f + (i % 4) * 120, 150.0f + (i / 4) * 250, 31.0f * i + 2, 0.6f + 0.2f * i,
                              0.25f + 0.06f * i));
         c.draw_sprite(at(p.glassy, 470, 420, 77, 2.4f, 0.4f));  // cut at the right edge
         c.draw_sprite(at(p.glassy, 240, 795, 199, 1.1f, 0.7f));  // and at the bottom
     }},
    {"outlines_turned_near_and_across_the_edges",
     [](Canvas& c, const Props& p) {
         for (int i = 0; i < 30; ++i)
             outlined(c, at(p.block, 20.0f + (i * 53) % 440, 30.0f + (i * 131) % 740, 11.0f + i * 37.3f), 3);
         outlined(c, at(p.disc, 2, 400, 63, 1.3f), 2);
         outlined(c, at(p.disc, 478, 30, 222, 1.3f), 2);
     }},
};

class WideRows : public ::testing::TestWithParam<WideCase> {
protected:
    void TearDown() override { Canvas::use_wide_vectors(true); }
};

TEST_P(WideRows, DrawTheSamePictureAsThePlainLoops) {
    if (!Canvas::use_wide_vectors(true)) GTEST_SKIP() << "this processor has no AVX2";
    const Props p;
    Canvas wide, plain;
    wide.clear(kSky);
    GetParam().draw(wide, p);
    Canvas::use_wide_vectors(false);
    plain.clear(kSky);
    GetParam().draw(plain, p);
    const test::Picture want = test::snapshot(plain);
    ASSERT_GT(want.size(), 1000u) << "the scene draws next to nothing";
    EXPECT_EQ(test::diff(test::snapshot(wide), want), "");
}

INSTANTIATE_TEST_SUITE_P(Table, WideRows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WideCase>& i) { return std::string(i.param.name); });

// The game's own holes, spinning at their own scales over the sky with its stars, frame after
// frame: the heaviest see-through art a run draws.
TEST(WideRows, TheGamesHolesSpinAsThePlainLoopsDrawThem) {
    if (!Canvas::use_wide_vectors(true)) GTEST_SKIP() << "this processor has no AVX2";
    const char* names[] = {"agujero", "agujero_2", "agujero_3"};
    const float scale[] = {0.8f, 0.8f, 0.55f}, alpha[] = {0.4f, 0.7f, 1.0f};
    const Props p;
    auto frame = [&](Canvas& c, int t) {
        c.clear(kSky);
        for (int i = 0; i < 40; ++i) c.draw_sprite(at(p.star, 10.0f + (i * 97) % 460, 10.0f + (i * 211) % 780, 0));
        for (int h = 0; h < 3; ++h) {
            SpriteDraw d;
            d.sprite = assets::sprite(names[h]);
            ASSERT_NE(d.sprite, nullptr) << names[h];
            d.x = 120.0f + 130 * h;
            d.y = 200.0f + 190 * h;
            d.xscale = d.yscale = scale[h];
            d.alpha = alpha[h];
            d.angle = static_cast<float>((3 + h) * t % 360);
            c.draw_sprite(d);
        }
    };
    Canvas wide, plain;
    for (int t = 0; t < 40; t += 7) {
        Canvas::use_wide_vectors(true);
        frame(wide, t);
        Canvas::use_wide_vectors(false);
        frame(plain, t);
        EXPECT_EQ(test::diff(test::snapshot(wide), test::snapshot(plain)), "") << "frame " << t;
    }
    Canvas::use_wide_vectors(true);
}

}  // namespace
}  // namespace orb::render
