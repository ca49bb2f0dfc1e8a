// A clear in the colour of the last one refills only what was drawn since. Whatever was drawn,
// and wherever it reached, the picture after that clear must be the one a full clear gives,
// and a frame drawn on it the one a fresh canvas draws.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/render/canvas.hpp"
#include "render_fixtures.hpp"

namespace orb::render {
namespace {

using test::ArtSprite;
using test::kSky;
using test::opaque_palette;
using test::silhouettes;

// Empty when every pixel of the two canvases matches; else how many differ and the first few.
std::string differences(const Canvas& got, const Canvas& want) {
    std::ostringstream s;
    int n = 0;
    for (int y = 0; y < Canvas::kHeight; ++y) {
        for (int x = 0; x < Canvas::kWidth; ++x) {
            if (got.at(x, y) == want.at(x, y)) continue;
            if (n++ < 5)
                s << " (" << x << "," << y << ") got " << test::describe(got.at(x, y)) << " want "
                  << test::describe(want.at(x, y)) << ";";
        }
    }
    return n == 0 ? "" : std::to_string(n) + " pixels differ:" + s.str();
}

// Empty when every pixel is c (opaque), as after a full clear.
std::string not_all(const Canvas& got, Color c) {
    Canvas want;
    want.clear(c);
    return differences(got, want);
}

// Round art with a see-through rim.
std::vector<std::string> round_rows(int size) { return test::round_rows(size, true); }

// A face whose spacing is negative, so a wide glyph reaches past the line's width.
class OverlappingFont {
public:
    OverlappingFont() {
        // 'W' is five pixels wide and solid; 'i' is one; spacing -3 pulls each next glyph in.
        glyphs_ = {{'W', 5, 0}, {'i', 1, 15}};
        for (int i = 0; i < 15; ++i) bitmap_.push_back(1);
        for (int i = 0; i < 3; ++i) bitmap_.push_back(1);
        face_ = assets::Face{"overlap", 3, -3, 4, glyphs_.data(), static_cast<int>(glyphs_.size()),
                             bitmap_.data()};
        role = assets::FontRole{"overlap", &face_, 4, true};
    }
    OverlappingFont(const OverlappingFont&) = delete;
    OverlappingFont& operator=(const OverlappingFont&) = delete;
    assets::FontRole role{};

private:
    std::vector<assets::Glyph> glyphs_;
    std::vector<std::uint8_t> bitmap_;
    assets::Face face_{};
};

// Everything the frames below draw with.
struct Props {
    ArtSprite block{{{".aab", "ab.b", "cccd", "dd.."}}, 2, 2, 3, opaque_palette()};
    ArtSprite glassy{{{".aae", "ae.b", "cccd", "dd.."}}, 2, 2, 3};
    ArtSprite planet{{round_rows(40)}, 20, 20, 3};
    ArtSprite solid_planet{{round_rows(36)}, 18, 18, 2, opaque_palette()};
    ArtSprite star{{{".a.", "aba", ".a."}}, 1, 1, 3};
    OverlappingFont overlap;
    const assets::FontRole* game_font = assets::font("fuente");
};

SpriteDraw at(const ArtSprite& art, float x, float y, float angle = 0, float xscale = 1, float yscale = 1) {
    return test::sprite_at(art, x, y, angle, xscale, yscale);
}

// One frame's drawing; t moves things from frame to frame, so a clear has to take away
// pictures that the next frame does not draw again in the same place.
using Frame = void (*)(Canvas&, const Props&, int t);

struct RefillCase {
    const char* name;
    Frame draw;
};

const RefillCase kCases[] = {
    {"upright_sprites_mirrored_and_across_every_edge",
     [](Canvas& c, const Props& p, int t) {
         c.draw_sprite(at(p.block, 100.0f + 7 * t, 200, 0, 2, 3));
         c.draw_sprite(at(p.block, 300, 500.0f - 5 * t, 0, -1, 1));
         c.draw_sprite(at(p.block, 240, 400, 180, 3, 2));
         c.draw_sprite(at(p.block, -4.0f + t, 300));
         c.draw_sprite(at(p.block, 478.0f - t, 100, 0, -2, 1));
         c.draw_sprite(at(p.block, 60, 1.0f + t, 0, 1, -1));
         c.draw_sprite(at(p.glassy, 200, 797.0f - t, 0, 2, 2));
     }},
    {"turned_sprites_drawn_once_each",  // a new angle every frame: sampled and drawn at once
     [](Canvas& c, const Props& p, int t) {
         c.draw_sprite(at(p.block, 120, 300, 17.0f + 11 * t));
         c.draw_sprite(at(p.glassy, 330, 240, 200.0f + 7 * t, 2, -1.5f));
         c.draw_sprite(at(p.planet, 240.0f + 9 * t, 520, 5.0f + 13 * t));
         c.draw_sprite(at(p.planet, -30, 60, 31.0f + 3 * t, 0.7f, 0.7f));
         c.draw_sprite(at(p.block, 3, 797, 90.0f * t + 45));
     }},
    {"turned_sprites_kept_and_laid_down_again",  // the same angles every frame, moved about
     [](Canvas& c, const Props& p, int t) {
         for (int i = 0; i < 3; ++i) {
             c.draw_sprite(at(p.planet, 100.0f + 40 * i + 13 * t, 150.0f + 90 * i, 33));
             c.draw_sprite(at(p.solid_planet, 420.0f - 17 * t, 650.0f + 30 * i, 71));
         }
         SpriteDraw s = at(p.block, 250.0f - 9 * t, 700, 123);
         s.silhouette = true;
         s.silhouette_color = Color{20, 250, 90, 200};
         c.draw_sprite(s);
     }},
    {"a_turn_too_big_to_keep_whole",
     [](Canvas& c, const Props& p, int t) {
         c.draw_sprite(at(p.planet, 240.0f + 30 * t, 300, 20.0f + t, 6, 6));
     }},
    {"outlines_in_one_pass_and_by_parts",
     [](Canvas& c, const Props& p, int t) {
         const SpriteDraw turned = at(p.block, 150.0f + 6 * t, 200, 29.0f + 4 * t, 2, 2);
         c.draw_outlined(silhouettes(turned, 3), turned);
         const SpriteDraw far = at(p.solid_planet, 330, 420.0f - 8 * t, 50);  // past one grid's reach
         c.draw_outlined(silhouettes(far, 20), far);
         const SpriteDraw upright = at(p.block, 80, 600.0f + 5 * t, 0, 2, 2);
         c.draw_outlined(silhouettes(upright, 2), upright);
         const SpriteDraw glass = at(p.glassy, 400, 120.0f + 3 * t, 61);  // see-through: by parts
         c.draw_outlined(silhouettes(glass, 3), glass);
         const SpriteDraw edge = at(p.block, 478, 3.0f + t, 13.0f * t);
         c.draw_outlined(silhouettes(edge, 3), edge);
     }},
    {"rects_inside_across_the_edges_and_see_through",
     [](Canvas& c, const Props&, int t) {
         c.fill_rect(40.0f + t, 50, 140.6f, 90.4f + t, Color::hex(0xE0A040));
         c.fill_rect(-30, -20.0f + 3 * t, 25, 35, Color::hex(0x40E0A0));
         c.fill_rect(460.0f - t, 780, 600, 900, Color::hex(0xA040E0), 0.5f);
         c.fill_rect(200, 300, 180, 320, Color::hex(0xFFFFFF));  // backwards: nothing
         c.fill_rect(-1e9f, 400.0f + t, 1e9f, 402.0f + t, Color{250, 20, 20, 128});
         // Pairs where the second reaches one pixel past the first, on each side in turn.
         const float x = 300.0f + t;
         for (int side = 0; side < 4; ++side) {
             const float y = 100.0f + 100 * side;
             c.fill_rect(x, y, x + 40, y + 40, Color::hex(0x808080));
             c.fill_rect(x - (side == 0), y - (side == 1), x + 40 + (side == 2), y + 40 + (side == 3),
                         Color::hex(0xF0F0F0), 0.5f);
         }
     }},
    {"texts_with_shadows_passes_and_overlapping_glyphs",
     [](Canvas& c, const Props& p, int t) {
         if (p.game_font) {
             c.draw_text(*p.game_font, 240, 100.0f + 3 * t, "SCORE " + std::to_string(123 * t), Align::Center,
                         Color{255, 255, 200, 255});
             c.draw_text(*p.game_font, 470, 760, "RIGHT#AND TWO LINES", Align::Right,
                         Color{90, 200, 255, 255});
             c.draw_text(*p.game_font, -15.0f + t, 790, "CUT OFF", Align::Left, Color{255, 90, 90, 255}, 0.6f);
             const Canvas::TextPass rim[] = {{99, 400, Color{0, 0, 0, 255}, 1},
                                             {101, 400, Color{0, 0, 0, 255}, 1},
                                             {100.0f + t, 401, Color{255, 255, 255, 255}, 1}};
             c.draw_text(*p.game_font, rim, "RIM", Align::Left);
         }
         c.draw_text(p.overlap.role, 300.0f - 2 * t, 500, "iWWWi#Wi", Align::Right, Color{250, 250, 250, 255});
         c.draw_text(p.overlap.role, 478, 200.0f + t, "WiW", Align::Left, Color{250, 250, 20, 255});
     }},
    {"many_small_draws_all_over",  // more boxes than the record holds apart
     [](Canvas& c, const Props& p, int t) {
         for (int i = 0; i < 300; ++i)
             c.draw_sprite(at(p.star, static_cast<float>((i * 97 + 13 * t) % 500) - 10,
                              static_cast<float>((i * 61 + 7 * t) % 820) - 10));
         for (int i = 0; i < 40; ++i)
             c.draw_sprite(at(p.block, static_cast<float>((i * 131) % 480), static_cast<float>((i * 53) % 800),
                              static_cast<float>(i * 9 + t)));
     }},
    {"most_of_the_canvas",  // more than is worth refilling box by box
     [](Canvas& c, const Props& p, int t) {
         c.fill_rect(10.0f + t, 10, 470, 700, Color::hex(0x203040));
         c.draw_sprite(at(p.star, 5, 790.0f - t));
     }},
};

class ClearRefill : public ::testing::TestWithParam<RefillCase> {};

TEST_P(ClearRefill, EveryClearInTheSameColourIsAFullClear) {
    const RefillCase& k = GetParam();
    const Props props;
    Canvas canvas;
    for (int t = 0; t < 4; ++t) {
        canvas.clear(kSky);
        ASSERT_EQ(not_all(canvas, kSky), "") << "cleared before frame " << t;
        k.draw(canvas, props, t);
        Canvas fresh;
        fresh.clear(kSky);
        k.draw(fresh, props, t);
        ASSERT_EQ(differences(canvas, fresh), "") << "frame " << t;
        ASSERT_NE(not_all(fresh, kSky), "") << "frame " << t << " drew nothing";
    }
    canvas.clear(kSky);
    EXPECT_EQ(not_all(canvas, kSky), "");
}

// After one frame of every case, each case again: what the next clear refills is all the
// cases' boxes together.
TEST(ClearRefill, FramesOfEveryKindAfterEachOther) {
    const Props props;
    Canvas canvas;
    canvas.clear(kSky);
    for (int t = 0; t < 3; ++t) {
        for (const RefillCase& k : kCases) {
            k.draw(canvas, props, t);
            canvas.clear(kSky);
            ASSERT_EQ(not_all(canvas, kSky), "") << k.name << " frame " << t;
        }
        for (const RefillCase& k : kCases) k.draw(canvas, props, t);
        canvas.clear(kSky);
        ASSERT_EQ(not_all(canvas, kSky), "") << "all the cases, frame " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ClearRefill, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

const Color kDusk = Color::hex(0x301020);

// What the canvas went through between a clear in kSky with a frame drawn on it, and the next
// clear; the next clear must still give the whole canvas in the colour asked for.
struct BetweenCase {
    const char* name;
    Color next;  // the colour of the next clear
    void (*between)(Canvas&);
};

const BetweenCase kBetween[] = {
    {"a_new_colour", kDusk, [](Canvas&) {}},
    {"a_new_colour_with_alpha_only_differing", Color{kSky.r, kSky.g, kSky.b, 7}, [](Canvas&) {}},
    {"a_write_through_the_pixels",
     kSky,
     [](Canvas& c) {
         std::uint32_t* px = c.pixels();
         px[0] = 0xFF0000FFu;
         px[Canvas::kWidth * Canvas::kHeight - 1] = 0xFF00FF00u;
         for (int x = 0; x < Canvas::kWidth; ++x) px[400 * Canvas::kWidth + x] = 0xFFFFFFFFu;
     }},
    {"a_write_through_the_pixels_then_a_draw",
     kSky,
     [](Canvas& c) {
         c.pixels()[123 * Canvas::kWidth + 45] = 0xFF112233u;
         c.fill_rect(300, 300, 310, 310, Color::hex(0xFFFFFF));
     }},
    {"a_copy_of_another_canvas",
     kSky,
     [](Canvas& c) {
         Canvas other;
         other.clear(kSky);
         other.fill_rect(0, 600, 480, 700, Color::hex(0x00FF00));
         c = other;
     }},
    {"a_canvas_moved_in",
     kSky,
     [](Canvas& c) {
         Canvas other;
         other.clear(kSky);
         other.fill_rect(20, 20, 460, 80, Color::hex(0x00FF00));
         c = std::move(other);
     }},
    {"a_canvas_cleared_in_another_colour_moved_in",
     kSky,
     [](Canvas& c) {
         Canvas other;
         other.clear(kDusk);
         c = std::move(other);
     }},
};

class ClearAfter : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(ClearAfter, GivesTheWholeCanvasInTheColourAskedFor) {
    const BetweenCase& k = GetParam();
    const Props props;
    Canvas canvas;
    canvas.clear(kSky);
    canvas.clear(kSky);  // the record of an empty frame: the next clear would refill nothing
    canvas.fill_rect(100, 100, 120, 120, Color::hex(0xFF8000));
    k.between(canvas);
    canvas.clear(k.next);
    ASSERT_EQ(not_all(canvas, k.next), "");
    // And the frames after it are cleared right too.
    for (int t = 0; t < 2; ++t) {
        kCases[0].draw(canvas, props, t);
        canvas.clear(k.next);
        ASSERT_EQ(not_all(canvas, k.next), "") << "frame " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ClearAfter, ::testing::ValuesIn(kBetween),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy takes the pixels of a canvas drawn since its clear; the copy's own clear, and the
// original's, must both still give the whole canvas in the clear colour.
TEST(ClearAfter, ACopyAndItsOriginalBothClearWhole) {
    const Props props;
    Canvas canvas;
    canvas.clear(kSky);
    kCases[1].draw(canvas, props, 0);
    Canvas copy(canvas);
    Canvas moved_from = canvas;
    Canvas moved(std::move(moved_from));
    for (Canvas* c : {&canvas, &copy, &moved}) {
        c->clear(kSky);
        EXPECT_EQ(not_all(*c, kSky), "");
    }
}

}  // namespace
}  // namespace orb::render
