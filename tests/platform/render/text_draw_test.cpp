/*
 * Draws short texts on a canvas and compares the whole picture with one worked out from the same
 * glyph art. TinyFont packs the art into a font role for the canvas to draw, while put_line paints
 * the same rows straight into a Picture, so the two paths share the art and the spacing constants
 * but no drawing code. Canvases are cleared to kSky first, since snapshot leaves out pixels of
 * that colour. Where no picture is worked out by hand, two canvases are compared: several passes
 * in one call against one draw per pass, and a reused canvas against a fresh one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/render/canvas.hpp"
#include "render_fixtures.hpp"

namespace orb::render {
namespace {

using test::diff;
using test::kSky;
using test::Picture;
using test::snapshot;

// A three-pixel-high face; every glyph has its own width and shape so a swap shows.
struct GlyphArt {
    // Each glyph needs exactly kCell rows of equal length: put_line reads that many, and the width
    // is taken from the first row alone.
    std::uint32_t codepoint;
    std::vector<std::string> rows;  // '#' is ink
};

// Entries stand in rising codepoint order, and TinyFont hands them to the face in that same order,
// so put a new glyph in its sorted place.
const std::vector<GlyphArt> kGlyphs = {
    {' ', {"..", "..", ".."}},
    {'?', {"#", ".", "#"}},
    {'A', {"##", "##", "##"}},
    {'B', {"#.#", ".#.", "#.#"}},
    {0xF1, {"###", "...", "#.#"}},        // ñ
    {0x20AC, {"#.", ".#", "#."}},         // €
    {0x1F600, {"#..#", ".##.", "#..#"}},  // a face
};

// In art pixels, before scaling. A line step of 5 under a cell of 3 leaves two blank rows between
// lines, so at scale 2 lines start 10 canvas pixels apart.
constexpr int kCell = 3, kSpacing = 1, kLineHeight = 5;

// Owns a face built from glyph art, minus any codepoints left out.
class TinyFont {
public:
    // Builds from the inside out: bitmap and glyph table first, then the face that points at them,
    // then the role that points at the face. Leaving codepoints out lets a test see what happens
    // when the fallback or the space is missing.
    explicit TinyFont(int scale, bool shadow = false, std::vector<std::uint32_t> leave_out = {}) {
        for (const GlyphArt& g : kGlyphs) {
            if (std::find(leave_out.begin(), leave_out.end(), g.codepoint) != leave_out.end())
                continue;
            const int w = static_cast<int>(g.rows[0].size());
            // The bitmap's size before this glyph's pixels go in is where the glyph starts. With
            // the full set the space takes 2 x 3 = 6 bytes, so '?' starts at 6, 'A' at 9 and 'B'
            // at 15.
            glyphs_.push_back({g.codepoint, w, static_cast<std::uint32_t>(bitmap_.size())});
            for (const std::string& row : g.rows)
                for (char ch : row) bitmap_.push_back(ch == '#' ? 1 : 0);
        }
        // The data pointers are taken only once both vectors have stopped growing; a later
        // push_back could move the storage and leave the face pointing at freed memory.
        face_ = assets::Face{"tiny",        kCell,          kSpacing,
                             kLineHeight,   glyphs_.data(), static_cast<int>(glyphs_.size()),
                             bitmap_.data()};
        role = assets::FontRole{"tiny", &face_, scale, shadow};
    }
    // A copy's role and face would still point into the font it was copied from, and would dangle
    // once that one is gone.
    TinyFont(const TinyFont&) = delete;
    TinyFont& operator=(const TinyFont&) = delete;

    // Points at face_ inside this object, so neither the role nor a copy of it may be used after
    // the TinyFont is destroyed.
    assets::FontRole role{};

private:
    std::vector<assets::Glyph> glyphs_;
    std::vector<std::uint8_t> bitmap_;
    assets::Face face_{};
};

// Serves the expected pictures, not the canvas. A codepoint without art throws, so a case must
// list the '?' it expects to see and not the character that falls back to it.
const GlyphArt& art_of(std::uint32_t cp) {
    for (const GlyphArt& g : kGlyphs)
        if (g.codepoint == cp) return g;
    throw std::runtime_error("no test glyph " + std::to_string(cp));
}

int glyph_width(std::uint32_t cp) { return static_cast<int>(art_of(cp).rows[0].size()); }

// Width of a laid-out line: glyph widths plus the spacing between them.
int row_width(const std::vector<std::uint32_t>& line, int scale) {
    // Spacing is added before each glyph but the first, so none trails the line: "AB" is 2 + 1 + 3
    // = 6 art pixels, or 12 at scale 2. An empty line is 0 wide.
    int w = 0;
    for (std::size_t i = 0; i < line.size(); ++i) w += glyph_width(line[i]) + (i ? kSpacing : 0);
    return w * scale;
}

// Ink of glyphs laid side by side from pen x, each advancing by its width plus spacing.
void put_line(Picture& p, const std::vector<std::uint32_t>& line, int x, int y, int scale,
              Color ink) {
    // Each art pixel of ink becomes a scale x scale block. Pixels off the canvas are dropped,
    // because snapshot can't report them and the comparison would fail on clipped text.
    for (std::uint32_t cp : line) {
        const GlyphArt& g = art_of(cp);
        for (int r = 0; r < kCell; ++r)
            for (int c = 0; c < static_cast<int>(g.rows[r].size()); ++c)
                if (g.rows[r][c] == '#')
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            if (test::on_canvas(x + c * scale + dx, y + r * scale + dy))
                                p[{x + c * scale + dx, y + r * scale + dy}] = ink;
        // A glyph without ink still moves the pen, which is how a space shows up. At scale 2 an
        // 'A' moves it (2 + 1) * 2 = 6 pixels.
        x += (glyph_width(cp) + kSpacing) * scale;
    }
}

// Opaque and unlike the sky, so at full alpha an inked pixel holds exactly this colour and always
// turns up in the snapshot.
const Color kInk{250, 250, 250, 255};

struct DecodeCase {
    // Becomes part of the test's name, so it must be unique within its table and use only letters,
    // digits and underscores. The same goes for the other case tables.
    const char* name;
    std::string utf8;
    std::vector<std::uint32_t> glyphs;  // what must be drawn, in order
};

class TextDecoding : public ::testing::TestWithParam<DecodeCase> {};

// Checks drawing and measuring against one glyph list, so the two can't disagree about which bytes
// are skipped or replaced.
TEST_P(TextDecoding, DrawsTheDecodedGlyphsAndSkipsBadBytes) {
    const DecodeCase& k = GetParam();
    TinyFont font(2);
    Canvas canvas;
    canvas.clear(kSky);
    canvas.draw_text(font.role, 10, 20, k.utf8, Align::Left, kInk);
    Picture want;
    put_line(want, k.glyphs, 10, 20, 2, kInk);
    // Comparing diff's text with the empty string makes a failure print the first wrong pixels
    // rather than two whole maps.
    EXPECT_EQ(diff(snapshot(canvas), want), "");
    EXPECT_EQ(Canvas::measure_text(font.role, k.utf8).width, row_width(k.glyphs, 2));
}

// A hex escape swallows every hex digit after it, so literals are split before a following 'A' or
// 'B'. Malformed input must vanish, while a valid character the face lacks becomes '?'. The
// overlong, surrogate and past-the-end sequences would show as '?' if they were decoded, so those
// cases tell the two apart. After a lead byte with no continuation, the 'A' that follows must
// survive.
INSTANTIATE_TEST_SUITE_P(
    Table, TextDecoding,
    ::testing::Values(DecodeCase{"ascii", "AB", {'A', 'B'}},
                      DecodeCase{"space_advances", "A B", {'A', ' ', 'B'}},
                      DecodeCase{"two_byte_enye", "A\xC3\xB1", {'A', 0xF1}},
                      DecodeCase{"three_byte",
                                 "\xE2\x82\xAC"
                                 "A",
                                 {0x20AC, 'A'}},
                      DecodeCase{"four_byte",
                                 "B\xF0\x9F\x98\x80"
                                 "B",
                                 {'B', 0x1F600, 'B'}},
                      DecodeCase{"unknown_falls_back_to_question_mark", "AZB", {'A', '?', 'B'}},
                      DecodeCase{"unknown_multibyte_falls_back", "\xC3\xA9", {'?'}},
                      DecodeCase{"invalid_byte_skipped",
                                 "A\xFF"
                                 "B",
                                 {'A', 'B'}},
                      DecodeCase{"stray_continuations_skipped",
                                 "\x80\xBF"
                                 "A",
                                 {'A'}},
                      DecodeCase{"lead_without_continuation",
                                 "\xC3"
                                 "AB",
                                 {'A', 'B'}},
                      DecodeCase{"truncated_at_end", "A\xE2\x82", {'A'}},
                      DecodeCase{"overlong_slash",
                                 "A\xC0\xAF"
                                 "B",
                                 {'A', 'B'}},
                      DecodeCase{"overlong_three_byte",
                                 "A\xE0\x80\xAF"
                                 "B",
                                 {'A', 'B'}},
                      DecodeCase{"surrogate",
                                 "A\xED\xA0\x80"
                                 "B",
                                 {'A', 'B'}},
                      DecodeCase{"past_unicode",
                                 "A\xF4\x90\x80\x80"
                                 "B",
                                 {'A', 'B'}},
                      DecodeCase{"control_characters_skipped", "A\r\tB", {'A', 'B'}},
                      DecodeCase{"nothing_valid", "\xFF\xFE", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no '?' to fall back on, an unknown character takes up no room either: 'B' starts at 10 + (2
// + 1) * 2 = 16, as if it directly followed 'A'.
TEST(Text, UnknownGlyphWithoutQuestionMarkIsSkipped) {
    TinyFont font(2, false, {'?'});
    Canvas canvas;
    canvas.clear(kSky);
    canvas.draw_text(font.role, 10, 20,
                     "AZ\xC3\xA9"
                     "B",
                     Align::Left, kInk);
    Picture want;
    put_line(want, {'A', 'B'}, 10, 20, 2, kInk);
    EXPECT_EQ(diff(snapshot(canvas), want), "");
}

TEST(Text, MissingSpaceStillAdvances) {
    TinyFont font(2, false, {' '});
    Canvas canvas;
    canvas.clear(kSky);
    canvas.draw_text(font.role, 10, 20, "A B", Align::Left, kInk);
    const int blank = kCell / 2;  // half the cell height, at least one art pixel
    Picture want;
    put_line(want, {'A'}, 10, 20, 2, kInk);
    // The blank counts as a glyph with spacing of its own: (2 + 1 + 1 + 1) * 2 = 10, so 'B' starts
    // at 20. Were the space dropped, it would start at 16.
    put_line(want, {'B'}, 10 + (glyph_width('A') + kSpacing + blank + kSpacing) * 2, 20, 2, kInk);
    EXPECT_EQ(diff(snapshot(canvas), want), "");
}

struct LayoutCase {
    const char* name;
    std::string utf8;
    Align align;
    float x, y;
    int scale;
    // One entry per line, top to bottom. A blank line needs an empty entry, because the entry's
    // index sets how far down the line is expected.
    std::vector<std::vector<std::uint32_t>> lines;
};

class TextLayout : public ::testing::TestWithParam<LayoutCase> {};

// Each line is aligned by its own width, not by that of the whole block. The positions in the
// table are whole numbers, so the casts to int lose nothing.
TEST_P(TextLayout, LinesBreakAndAlignAboutX) {
    const LayoutCase& k = GetParam();
    TinyFont font(k.scale);
    Canvas canvas;
    canvas.clear(kSky);
    canvas.draw_text(font.role, k.x, k.y, k.utf8, k.align, kInk);
    Picture want;
    for (std::size_t i = 0; i < k.lines.size(); ++i) {
        // Centred at 240 and scale 2, "AB" is 12 wide and starts at 234, while the "B" below it is
        // 6 wide and starts at 237. The centred cases have even widths, so halving never has to
        // round.
        const int w = row_width(k.lines[i], k.scale);
        const int x = static_cast<int>(k.x);
        const int start = k.align == Align::Left ? x : k.align == Align::Right ? x - w : x - w / 2;
        put_line(want, k.lines[i], start,
                 static_cast<int>(k.y) + static_cast<int>(i) * kLineHeight * k.scale, k.scale,
                 kInk);
    }
    EXPECT_EQ(diff(snapshot(canvas), want), "");
}

// The clipped cases keep their full glyph lists and let put_line trim them. In
// "right_clipped_left" the first line is 13 * 3 = 39 wide and starts at 6 - 39 = -33, while the
// lone 'A' below starts at 0. "far_off" lists no lines because nothing may be drawn.
INSTANTIATE_TEST_SUITE_P(
    Table, TextLayout,
    ::testing::Values(
        LayoutCase{"hash_breaks", "AB#B", Align::Left, 10, 20, 2, {{'A', 'B'}, {'B'}}},
        LayoutCase{"newline_breaks", "AB\nB", Align::Left, 10, 20, 2, {{'A', 'B'}, {'B'}}},
        LayoutCase{"mixed_breaks", "A#B\nAB", Align::Left, 10, 20, 3, {{'A'}, {'B'}, {'A', 'B'}}},
        LayoutCase{"empty_first_line", "#A", Align::Left, 10, 20, 2, {{}, {'A'}}},
        LayoutCase{"blank_line_between", "A##B", Align::Left, 10, 20, 2, {{'A'}, {}, {'B'}}},
        LayoutCase{"break_inside_utf8_text",
                   "\xC3\xB1#\xC3\xB1",
                   Align::Left,
                   10,
                   20,
                   2,
                   {{0xF1}, {0xF1}}},
        LayoutCase{"centre", "AB#B", Align::Center, 240, 100, 2, {{'A', 'B'}, {'B'}}},
        LayoutCase{"centre_scale_4",
                   "A B#\xC3\xB1",
                   Align::Center,
                   240,
                   100,
                   4,
                   {{'A', ' ', 'B'}, {0xF1}}},
        LayoutCase{"right", "AB#B", Align::Right, 400, 100, 2, {{'A', 'B'}, {'B'}}},
        LayoutCase{
            "right_clipped_left", "ABAB#A", Align::Right, 6, 100, 3, {{'A', 'B', 'A', 'B'}, {'A'}}},
        LayoutCase{"left_clipped_right", "BABA", Align::Left, 470, 100, 3, {{'B', 'A', 'B', 'A'}}},
        LayoutCase{"clipped_top", "AB#B", Align::Left, 10, -8, 2, {{'A', 'B'}, {'B'}}},
        LayoutCase{"clipped_bottom", "AB#B", Align::Left, 10, 792, 2, {{'A', 'B'}, {'B'}}},
        LayoutCase{"far_off", "AB#B", Align::Center, -5000, 5000, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sorts each drawn pixel into text or shadow by looking it up in two expected pictures, then
// counts the shadow pixels so that a missing one is noticed too.
TEST(Text, ShadowSitsOneArtPixelDownRightBehindTheText) {
    const int scale = 3;
    TinyFont font(scale, true);
    Canvas canvas;
    canvas.clear(kSky);
    canvas.draw_text(font.role, 50, 60, "B", Align::Left, kInk);
    Picture text;
    put_line(text, {'B'}, 50, 60, scale, kInk);
    Picture shade;
    put_line(shade, {'B'}, 50 + scale, 60 + scale, scale, kInk);
    const Picture got = snapshot(canvas);
    int shadow_pixels = 0;
    Color first_shadow{};
    for (const auto& [pos, c] : got) {
        // The text is looked up first because it lies on top: where the two pictures overlap, the
        // pixel must have the ink colour.
        if (text.count(pos)) {
            EXPECT_EQ(c, kInk) << "text pixel " << pos.first << "," << pos.second;
        } else {
            ASSERT_TRUE(shade.count(pos)) << "stray pixel " << pos.first << "," << pos.second;
            // Darker than the sky on every channel, and the same everywhere.
            EXPECT_LE(c.r, kSky.r);
            EXPECT_LE(c.g, kSky.g);
            // Blue has to drop strictly; red and green may stay level.
            EXPECT_LT(c.b, kSky.b);
            // The first shadow pixel sets the colour that later ones are held to, so no exact
            // shade is written into the test.
            if (shadow_pixels++ == 0) first_shadow = c;
            EXPECT_EQ(c, first_shadow);
        }
    }
    // Every shadow pixel not hidden by the text shows.
    int visible = 0;
    // The 'B' has 5 art pixels of ink. Shifted one right and one down, 2 of them fall behind the
    // text, leaving 3 blocks of 3 x 3, or 27 pixels.
    for (const auto& [pos, c] : shade) visible += text.count(pos) ? 0 : 1;
    EXPECT_EQ(shadow_pixels, visible);
    EXPECT_GT(visible, 0);
}

// Transparency can come from the alpha argument or from the colour's own alpha. Either one at zero
// must hide the shadow along with the text.
TEST(Text, AlphaBlendsTextAndShadowAlike) {
    TinyFont plain(2), shaded(2, true);
    for (const assets::FontRole* role : {&plain.role, &shaded.role}) {
        Canvas canvas;
        canvas.clear(kSky);
        canvas.draw_text(*role, 30, 30, "A", Align::Left, kInk, 0);
        EXPECT_TRUE(snapshot(canvas).empty());
        // The canvas needs no second clear, as the check above has just shown it to be untouched.
        canvas.draw_text(*role, 30, 30, "A", Align::Left, Color{250, 250, 250, 0});
        EXPECT_TRUE(snapshot(canvas).empty());
    }
    Canvas canvas;
    canvas.clear(kSky);
    canvas.draw_text(plain.role, 30, 30, "A", Align::Left, kInk, 0.5f);
    // The 'A' is solid ink, so its top left pixel is sure to be covered. At half alpha each
    // channel lands midway between sky and ink, with 1.5 of slack for rounding.
    const Color got = canvas.at(30, 30);
    EXPECT_NEAR(got.r, (kSky.r + kInk.r) / 2.0, 1.5);
    EXPECT_NEAR(got.g, (kSky.g + kInk.g) / 2.0, 1.5);
    EXPECT_NEAR(got.b, (kSky.b + kInk.b) / 2.0, 1.5);
}

struct MeasureCase {
    const char* name;
    std::string utf8;
    int scale;
    int want_w;  // art pixels
    int want_lines;
};

class TextMeasure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(TextMeasure, WidestLineAndTopToLastBottom) {
    const MeasureCase& k = GetParam();
    TinyFont font(k.scale);
    // Measuring is static and needs no canvas, so these cases depend on the font and the text
    // alone.
    const TextSize got = Canvas::measure_text(font.role, k.utf8);
    EXPECT_EQ(got.width, k.want_w * k.scale);
    // From the top of the first line to the bottom of the last line's cell.
    const int want_h = k.want_lines == 0 ? 0 : ((k.want_lines - 1) * kLineHeight + kCell) * k.scale;
    // Two lines at scale 2 give ((2 - 1) * 5 + 3) * 2 = 16: the blank rows below the last cell are
    // not counted.
    EXPECT_EQ(got.height, want_h);
}

// An empty string has no lines and no height, but "\xFF", which draws nothing, still counts as one
// line and is 6 high at scale 2. Each break opens a line even with nothing after it, so "#\n"
// makes three, 2 * 5 + 3 = 13 high at scale 1.
INSTANTIATE_TEST_SUITE_P(
    Table, TextMeasure,
    ::testing::Values(MeasureCase{"empty", "", 2, 0, 0}, MeasureCase{"one_glyph", "A", 2, 2, 1},
                      MeasureCase{"no_trailing_spacing", "AB", 2, 2 + 1 + 3, 1},
                      MeasureCase{"space", "A B", 3, 2 + 1 + 2 + 1 + 3, 1},
                      MeasureCase{"widest_line_wins", "A#AB", 2, 6, 2},
                      MeasureCase{"widest_line_last", "A\nBAB", 2, 3 + 1 + 2 + 1 + 3, 2},
                      MeasureCase{"trailing_break_adds_a_line", "AB#", 2, 6, 2},
                      MeasureCase{"only_breaks", "#\n", 1, 0, 3},
                      MeasureCase{"multibyte", "\xC3\xB1\xF0\x9F\x98\x80", 2, 3 + 1 + 4, 1},
                      MeasureCase{"fallback_counts", "Z", 2, 1, 1},
                      MeasureCase{"invalid_only", "\xFF", 2, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Text, MeasureAgreesWithTheInkDrawn) {
    TinyFont font(3);
    // The first line is the widest, 3 + 1 + 2 + 1 + 3 = 10 art pixels, so the three lines should
    // measure 30 by 39 at scale 3.
    const std::string text =
        "BA\xC3\xB1#A\xE2\x82\xAC"
        "B#B";
    Canvas canvas;
    canvas.clear(kSky);
    canvas.draw_text(font.role, 100, 100, text, Align::Left, kInk);
    int max_x = 0, max_y = 0;
    for (const auto& [pos, c] : snapshot(canvas)) {
        // Adding one turns the last inked pixel into the edge just past it, so taking away the
        // start of 100 gives a size and not an index.
        max_x = std::max(max_x, pos.first + 1);
        max_y = std::max(max_y, pos.second + 1);
    }
    const TextSize size = Canvas::measure_text(font.role, text);
    // Every glyph here has ink in its last column and on its bottom row.
    EXPECT_EQ(size.width, max_x - 100);
    EXPECT_EQ(size.height, max_y - 100);
}

// Goes through the overloads that take a role by name; a name that is not found must give an empty
// result rather than an error.
TEST(Text, UnknownRoleDrawsAndMeasuresNothing) {
    Canvas canvas;
    canvas.clear(kSky);
    canvas.draw_text("no such role here", 10, 10, "AB", Align::Left, kInk);
    EXPECT_TRUE(snapshot(canvas).empty());
    const TextSize size = Canvas::measure_text("no such role here", "AB");
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

TEST(Text, BrokenFontRolesDrawNothing) {
    TinyFont font(2);
    // Both copies start as working roles and have one field spoiled, so each failure is tested by
    // itself. They still refer to the face inside font, which has to outlive them.
    assets::FontRole no_face = font.role;
    no_face.face = nullptr;
    assets::FontRole zero_scale = font.role;
    zero_scale.scale = 0;
    for (const assets::FontRole* role : {&no_face, &zero_scale}) {
        Canvas canvas;
        canvas.clear(kSky);
        canvas.draw_text(*role, 10, 10, "AB", Align::Left, kInk);
        EXPECT_TRUE(snapshot(canvas).empty());
        EXPECT_EQ(Canvas::measure_text(*role, "AB").width, 0);
    }
}

// Several passes of one text in one call lay down exactly what one draw per pass would, in
// the same order: see-through passes over each other do not commute, so a pass out of place
// or skipped shows.
struct PassesCase {
    const char* name;
    int scale;
    bool shadow;
    Align align;
    // Each pass gives x, y, colour and alpha, and is painted in list order.
    std::vector<Canvas::TextPass> passes;
};

class TextPasses : public ::testing::TestWithParam<PassesCase> {};

TEST_P(TextPasses, SameAsOneDrawPerPass) {
    const PassesCase& k = GetParam();
    TinyFont font(k.scale, k.shadow);
    // Two lines with a multibyte character, so each pass also has to repeat the line break and the
    // alignment.
    const std::string text = "AB#\xC3\xB1?B";
    Canvas one_call, per_pass, stripes;
    // All three canvases get the same background; the third never receives text and serves as the
    // blank to compare with.
    for (Canvas* c : {&one_call, &per_pass, &stripes}) {
        c->clear(kSky);
        // Stripes under the text, so each blend meets a different colour.
        for (int x = 0; x < 80; x += 2) c->fill_rect(static_cast<float>(x), 0, x + 1.0f, 80, Color::hex(0x90C040));
    }
    one_call.draw_text(font.role, k.passes, text, k.align);
    for (const Canvas::TextPass& t : k.passes)
        per_pass.draw_text(font.role, t.x, t.y, text, k.align, t.color, t.alpha);
    EXPECT_EQ(diff(snapshot(one_call), snapshot(per_pass)), "");
    // The stripes differ from the sky and so appear in every snapshot. Only a comparison with the
    // bare stripes proves that text was drawn, since two canvases both missing it would pass the
    // check above.
    EXPECT_NE(diff(snapshot(per_pass), snapshot(stripes)), "");  // the text did draw
}

const Color kRimInk = Color::hex(0x10142A);
// See-through by its own alpha, so it blends even in a pass whose alpha is 1.
const Color kWarm{250, 120, 30, 200};

// The rim passes sit 2 pixels, one art pixel at scale 2, around the face at (40, 20). Off the
// grid, the later passes lie 1, 2 or 4 pixels from the first along some axis, which is no multiple
// of scale 3. The passes that draw nothing have zero alpha, a NaN position or a clear colour, and
// are mixed in with real ones to show that skipping one does not disturb its neighbours.
INSTANTIATE_TEST_SUITE_P(
    Table, TextPasses,
    ::testing::Values(
        PassesCase{"rim_then_face", 2, true, Align::Center,
                   {{38, 20, kRimInk, 0.8f}, {42, 20, kRimInk, 0.8f}, {40, 18, kRimInk, 0.8f},
                    {40, 22, kRimInk, 0.8f}, {40, 20, kInk, 1}}},
        PassesCase{"see_through_overlaps", 3, false, Align::Left,
                   {{10, 10, kWarm, 0.6f}, {11.4f, 10.6f, kRimInk, 0.5f}, {13, 12, kWarm, 1}}},
        PassesCase{"right_aligned_shadowed", 1, true, Align::Right,
                   {{60, 30, kWarm, 1}, {61, 30, kInk, 0.3f}}},
        PassesCase{"some_passes_off_the_face_grid", 3, true, Align::Center,
                   {{40, 20, kRimInk, 0.8f}, {41, 20, kRimInk, 0.8f}, {43, 24, kWarm, 0.6f},
                    {42, 21, kInk, 1}, {40, 18, kWarm, 0.5f}}},
        PassesCase{"passes_that_draw_nothing_are_skipped", 2, true, Align::Left,
                   {{10, 10, kWarm, 0}, {std::numeric_limits<float>::quiet_NaN(), 10, kInk, 1},
                    {12, 11, kInk, 0.7f}, {10, 10, Color{1, 2, 3, 0}, 1}, {11, 10, kWarm, 0.5f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's own faces keep a text's layout between draws; a changed text, or the same text
// elsewhere, must still come out as a fresh canvas draws it.
TEST(Text, GameFacesDrawEachTextAfreshWhenItChanges) {
    // This role comes from the game's assets by name; the assertion stops the test before a null
    // role is dereferenced below.
    const assets::FontRole* role = assets::font("fuente");
    ASSERT_NE(role, nullptr);
    struct Draw {
        const char* text;
        float x;
        Align align;
    };
    // Neighbouring draws change the text at one place, or the place and alignment of one text. The
    // last draw repeats the second after others have come between.
    const std::vector<Draw> draws = {{"12", 240, Align::Center}, {"13", 240, Align::Center},
                                     {"12", 100, Align::Left},   {"12", 240, Align::Right},
                                     {"1#2", 240, Align::Center}, {"13", 240, Align::Center}};
    // Lives across all the draws, so whatever it keeps from one can affect the next; clearing
    // wipes the pixels before each draw. The fresh canvas is made anew inside the loop and has no
    // earlier text to remember.
    Canvas reused;
    std::vector<Picture> seen;
    for (const Draw& d : draws) {
        reused.clear(kSky);
        reused.draw_text(*role, d.x, 300, d.text, d.align, kInk);
        Canvas fresh;
        fresh.clear(kSky);
        fresh.draw_text(*role, d.x, 300, d.text, d.align, kInk);
        EXPECT_EQ(diff(snapshot(reused), snapshot(fresh)), "") << d.text << " at " << d.x;
        seen.push_back(snapshot(fresh));
    }
    // The draws differ from one another, so a stale layout could not pass for a fresh one.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_FALSE(seen[i] == seen[i - 1]) << i;
}

// More texts than the canvas keeps layouts for, drawn twice in different orders: every one,
// kept or pushed out meanwhile, comes out as a fresh canvas draws it.
TEST(Text, ManyGameTextsComeOutRightWhetherKeptOrNot) {
    const assets::FontRole* small = assets::font("fuente_4");
    const assets::FontRole* big = assets::font("fuente");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    std::vector<std::pair<const assets::FontRole*, std::string>> texts;
    // Every third text uses the big face. The numbers run from 0 to 1043 in steps of 7, so no two
    // texts are alike.
    for (int i = 0; i < 150; ++i) texts.emplace_back(i % 3 ? small : big, "+" + std::to_string(i * 7));
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < texts.size(); ++i) order.push_back(i);
    // 37 shares no factor with 150, so this visits each text exactly once more, in the order 0,
    // 37, 74, 111, 148, 35 and so on. Changing the number of texts can break that.
    for (std::size_t i = 0; i < texts.size(); ++i) order.push_back((i * 37) % texts.size());
    Canvas reused;
    int mismatches = 0;
    for (const std::size_t i : order) {
        const auto& [role, text] = texts[i];
        reused.clear(kSky);
        reused.draw_text(*role, 240, 300, text, Align::Center, kInk);
        Canvas fresh;
        fresh.clear(kSky);
        fresh.draw_text(*role, 240, 300, text, Align::Center, kInk);
        // Each mismatch is counted, but only the first three are named, to keep a broad failure
        // readable; the final check reports the total.
        if (!(snapshot(reused) == snapshot(fresh)) && mismatches++ < 3) ADD_FAILURE() << text;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace orb::render
