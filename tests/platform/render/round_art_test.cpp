// Big round art drawn turned: the canvas pixels whose centres fall on its empty corners are
// never sampled, so every pixel whose centre lands on ink must still show it, however the art
// is turned, scaled, mirrored or clipped, and whether the turn is sampled now or kept.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/canvas.hpp"
#include "render_fixtures.hpp"

namespace orb::render {
namespace {

using test::ArtSprite;
using test::kSky;

constexpr int kSide = 40;

// A disc with a ring of another colour and a hole, plus lone pixels in the corners and on the
// edges that a round outline of the ink must not cut away. 'e' is see-through (alpha 128).
std::vector<std::string> round_rows(bool with_see_through) {
    std::vector<std::string> rows(kSide, std::string(kSide, '.'));
    const double c = (kSide - 1) / 2.0;
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            const double d = std::hypot(i - c, j - c);
            if (d < 5) continue;
            if (d < 12) rows[j][i] = with_see_through ? 'e' : 'c';
            else if (d < 17) rows[j][i] = 'a';
            else if (d < 19.5) rows[j][i] = 'b';
        }
    }
    rows[0][0] = 'd';
    rows[0][kSide - 1] = 'a';
    rows[kSide - 1][0] = 'b';
    rows[kSide - 1][kSide - 2] = 'c';
    rows[1][kSide / 2] = 'd';
    rows[kSide / 2][kSide - 1] = 'd';
    return rows;
}

struct RoundCase {
    const char* name;
    float angle;
    float xscale, yscale;
    float x, y;
    bool see_through;
};

class RoundArt : public ::testing::TestWithParam<RoundCase> {};

// Where the centre of canvas pixel (X, Y) falls on the art: the inverse of the turn, worked
// out in doubles. Centres within a hair of an art pixel's edge are left unjudged (the canvas
// works in fixed point and may round them either way).
bool art_at(const assets::Sprite& s, const RoundCase& k, int X, int Y, int ox, int oy, int& i,
            int& j) {
    const double rad = k.angle * (3.14159265358979323846 / 180.0);
    double c = std::cos(rad), sn = std::sin(rad);
    if (k.angle == 90.0f) c = 0, sn = 1;
    const double sx = s.scale * static_cast<double>(k.xscale);
    const double sy = s.scale * static_cast<double>(k.yscale);
    const double q = X - ox + 0.5, r = Y - oy + 0.5;
    const double u = (q * c - r * sn) / sx + s.origin_x;
    const double v = (q * sn + r * c) / sy + s.origin_y;
    constexpr double kHair = 1e-5;
    if (std::fabs(u - std::round(u)) < kHair || std::fabs(v - std::round(v)) < kHair) return false;
    i = static_cast<int>(std::floor(u));
    j = static_cast<int>(std::floor(v));
    return true;
}

TEST_P(RoundArt, EveryPixelOnInkShowsIt) {
    const RoundCase& k = GetParam();
    ArtSprite art({round_rows(k.see_through)}, kSide / 2, kSide / 2, 3);
    const assets::Sprite& s = art.sprite;
    SpriteDraw d;
    d.sprite = &s;
    d.x = k.x;
    d.y = k.y;
    d.xscale = k.xscale;
    d.yscale = k.yscale;
    d.angle = k.angle;
    const int ox = static_cast<int>(std::floor(k.x + 0.5)), oy = static_cast<int>(std::floor(k.y + 0.5));
    // The first draw samples straight onto the canvas, the next ones lay down the kept turn.
    for (int pass = 0; pass < 3; ++pass) {
        Canvas canvas;
        canvas.clear(kSky);
        canvas.draw_sprite(d);
        int checked = 0, inked = 0, wrong = 0;
        std::string first;
        for (int Y = 0; Y < Canvas::kHeight; ++Y) {
            for (int X = 0; X < Canvas::kWidth; ++X) {
                int i = 0, j = 0;
                if (!art_at(s, k, X, Y, ox, oy, i, j)) continue;
                const bool inside = i >= 0 && j >= 0 && i < s.width && j < s.height;
                const int idx = inside ? art.index(0, i, j) : 0;
                const Color got = canvas.at(X, Y);
                bool ok = true;
                if (idx == 0) {
                    ok = got == kSky;
                } else if (s.palette[idx].a == 255) {
                    ok = got == art.color(idx);
                } else {
                    ok = !(got == kSky) && !(got == art.color(idx));  // blended over the sky
                }
                ++checked;
                inked += idx != 0;
                if (!ok && wrong++ == 0)
                    first = "(" + std::to_string(X) + "," + std::to_string(Y) + ") art (" +
                            std::to_string(i) + "," + std::to_string(j) + ") got " +
                            test::describe(got);
            }
        }
        EXPECT_EQ(wrong, 0) << "pass " << pass << ", first at " << first;
        EXPECT_GT(inked, 100) << "pass " << pass << ": the art should show";
        EXPECT_GT(checked, inked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Turns, RoundArt,
    ::testing::Values(RoundCase{"slight", 0.5f, 1, 1, 240.3f, 400.7f, false},
                      RoundCase{"thirteen", 13, 1, 1, 240, 400, false},
                      RoundCase{"eighth", 45, 1, 1, 241, 399, false},
                      RoundCase{"quarter", 90, 1, 1, 240, 400, false},
                      RoundCase{"obtuse", 123.4f, 1, 1, 240, 400, false},
                      RoundCase{"reflex", 271, 1, 1, 240, 400, false},
                      RoundCase{"fractional_scale", 37.5f, 0.83f, 0.83f, 240, 400, false},
                      RoundCase{"stretched", 200, 1.4f, 0.7f, 240, 400, false},
                      RoundCase{"mirrored", 333.3f, -1, 1, 240, 400, false},
                      RoundCase{"flipped", 61, 1, -1, 240, 400, false},
                      RoundCase{"clipped_corner", 29, 1, 1, 8, 795, false},
                      RoundCase{"clipped_top", 150, 1, 1, 470, 3, false},
                      RoundCase{"see_through", 77, 1, 1, 240, 400, true},
                      RoundCase{"see_through_mirrored", 310, -1, -1.2f, 100, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A see-through sprite over the colour the canvas was cleared to blends each index to one
// colour worked out once; over anything else it blends pixel by pixel. Both must agree with
// the same picture drawn over that colour painted on a canvas never cleared, with other
// colours and overlapping faded draws underneath, however it turns.
TEST(SeeThroughTurn, BlendsAlikeOverTheClearColourAndOverThatColourPainted) {
    ArtSprite art({round_rows(true)}, kSide / 2, kSide / 2, 3);
    auto scene = [&](Canvas& c) {
        c.fill_rect(150, 300, 330, 340, Color{250, 250, 250, 255});  // a bar under the sprite
        c.fill_rect(200, 420, 260, 470, Color{240, 64, 96, 255}, 0.5f);
        for (int i = 0; i < 6; ++i) {
            SpriteDraw d;
            d.sprite = &art.sprite;
            d.x = 200.0f + 23.0f * i;
            d.y = 380.0f + 11.0f * i;
            d.angle = 17.0f + 41.3f * i;
            d.alpha = 0.3f + 0.12f * i;
            c.draw_sprite(d);
        }
    };
    Canvas cleared;
    cleared.clear(kSky);
    scene(cleared);
    Canvas painted;
    painted.fill_rect(0, 0, Canvas::kWidth, Canvas::kHeight, kSky);
    scene(painted);
    const test::Picture a = test::snapshot(cleared), b = test::snapshot(painted);
    EXPECT_GT(a.size(), 20000u) << "the sprites should show";
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace orb::render
