// The compiled-in data, checked through the lookup API the game uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/assets.hpp"

namespace orb::assets {
namespace {

// Each font test that loops over roles uses this list, so a role added to the game gets its glyph,
// accent and inverted-mark checks only once it is named here.
constexpr std::string_view kRoles[] = {"fuente", "fuente6", "fuente2", "fuente_3", "fuente_4", "fuente_5"};

// Every character the game's texts use: printable ASCII and the Spanish letters and marks.
std::vector<std::uint32_t> required_codepoints() {
    // Yields 111 code points: 95 for 32 to 126, then 14 accented letters and the two inverted
    // marks.
    std::vector<std::uint32_t> cps;
    for (std::uint32_t c = 32; c <= 126; ++c) cps.push_back(c);
    for (std::uint32_t c : {0xE1u, 0xE9u, 0xEDu, 0xF3u, 0xFAu, 0xFCu, 0xF1u, 0xC1u, 0xC9u, 0xCDu, 0xD3u, 0xDAu,
                            0xDCu, 0xD1u, 0xBFu, 0xA1u})
        cps.push_back(c);
    return cps;
}

// Packs as 0xRRGGBB and drops alpha, so 0x4C, 0x4C, 0xF6 becomes 0x4C4CF6 and compares directly
// with a hex constant.
std::uint32_t rgb(const Rgba& c) { return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; }
// The integer weights add up to 1000, so the result stays within 0 to 255 and a grey keeps its own
// value: 58, 58, 58 gives 58.
int luma(const Rgba& c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

// Returns a palette index, not a colour. Frames lie one after another, each stored row by row: in
// a sprite 4 wide and 3 high, frame 1 at x 2, y 1 is element (1 * 3 + 1) * 4 + 2 = 18. Nothing is
// range-checked, so callers must keep all three arguments within the sprite.
std::uint8_t px(const Sprite& s, int frame, int x, int y) {
    return s.pixels[(static_cast<std::size_t>(frame) * s.height + y) * s.width + x];
}

// The colour covering most opaque pixels of a frame.
std::uint32_t dominant_colour(const Sprite& s, int frame) {
    // One counter per palette entry, which relies on the rule tested below that no pixel value
    // reaches palette_size.
    std::vector<int> count(static_cast<std::size_t>(s.palette_size), 0);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) ++count[px(s, frame, x, y)];
    // Index 0 is the transparent entry; left in, a large empty background would win. On a tie the
    // lowest index is chosen.
    count[0] = 0;
    const auto best = std::max_element(count.begin(), count.end()) - count.begin();
    return rgb(s.palette[best]);
}

// Summed brightness of a frame's opaque pixels.
long brightness(const Sprite& s, int frame) {
    // Transparent pixels add nothing, so a frame can gain brightness by lighter colours or by more
    // opaque pixels.
    long sum = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (const auto p = px(s, frame, x, y)) sum += luma(s.palette[p]);
    return sum;
}

// A view of one glyph inside its face's bitmap. It owns neither, so both must outlive it. Rows
// count downwards from 0, and the height comes from the face because glyphs differ only in width.
struct Ink {
    const Face* face;
    const Glyph* g;
    bool at(int x, int y) const {
        // Positions outside the glyph count as blank, which lets callers probe a neighbour such as
        // x - 1 at column 0.
        if (x < 0 || y < 0 || x >= g->width || y >= face->height) return false;
        return face->bitmap[g->offset + static_cast<std::size_t>(y) * g->width + x] != 0;
    }
    // First row from the top that holds ink, or -1 for a blank glyph such as the space.
    int top() const {
        for (int y = 0; y < face->height; ++y)
            for (int x = 0; x < g->width; ++x)
                if (at(x, y)) return y;
        return -1;
    }
    // Same scan from the last row upwards, with -1 again meaning no ink.
    int bottom() const {
        for (int y = face->height - 1; y >= 0; --y)
            for (int x = 0; x < g->width; ++x)
                if (at(x, y)) return y;
        return -1;
    }
};

TEST(AssetsData, EverySpriteIsWellFormed) {
    // With an empty table the loop below would pass without checking anything.
    ASSERT_FALSE(all_sprites().empty());
    for (const Sprite& s : all_sprites()) {
        SCOPED_TRACE(std::string(s.name));
        // These are asserts because the pixel scan at the end multiplies the three sizes; a bad
        // value must stop the test first.
        ASSERT_GT(s.width, 0);
        ASSERT_GT(s.height, 0);
        ASSERT_GT(s.frame_count, 0);
        EXPECT_GE(s.scale, 1);
        ASSERT_GE(s.palette_size, 1);
        // Pixels are single bytes, so palette entries beyond 256 could not be addressed.
        ASSERT_LE(s.palette_size, 256);
        EXPECT_EQ(s.palette[0].a, 0) << "index 0 must be transparent";
        EXPECT_LE(s.bbox_left, s.bbox_right);
        EXPECT_LE(s.bbox_top, s.bbox_bottom);
        const std::size_t n = static_cast<std::size_t>(s.frame_count) * s.width * s.height;
        // The scan covers every frame in one pass and stops at the first bad pixel; reaching the
        // end pointer means none was found. The reported number is the offset from the start of
        // frame 0.
        const auto* bad = std::find_if(s.pixels, s.pixels + n, [&](std::uint8_t p) { return p >= s.palette_size; });
        EXPECT_EQ(bad, s.pixels + n) << "pixel " << (bad - s.pixels) << " indexes past the palette";
    }
}

// Works for any table whose entries have a name, given the lookup function that belongs to it.
template <class T, class Lookup>
void expect_sorted_and_found(std::span<const T> table, Lookup lookup) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(std::string(table[i].name));
        if (i > 0) {
            // Strictly less also rejects duplicate names, for which a binary search could return
            // either entry.
            EXPECT_LT(table[i - 1].name, table[i].name) << "tables must be sorted for binary search";
        }
        // Compares addresses, so the lookup must return this very table entry and not an equal one
        // elsewhere.
        EXPECT_EQ(lookup(table[i].name), &table[i]);
    }
}

TEST(AssetsData, TablesAreSortedAndEveryEntryIsFoundByName) {
    expect_sorted_and_found(all_sprites(), sprite);
    expect_sorted_and_found(all_fonts(), font);
    expect_sorted_and_found(all_paths(), path);
    expect_sorted_and_found(all_scenes(), scene);
    expect_sorted_and_found(all_sounds(), sound);
}

TEST(AssetsData, UnknownNamesAreNotFound) {
    // Several of these are near misses: "estrella" is only the start of "estrella_1", "world_"
    // sorts between "world" and "world_luz", and "WORLD" differs in case. A lookup that accepts
    // prefixes or ignores case fails here.
    for (std::string_view name : {"", "no_such_thing", "estrella", "world_", "WORLD", "fuente7", "zzzz"}) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(sprite(name), nullptr);
        EXPECT_EQ(font(name), nullptr);
        EXPECT_EQ(path(name), nullptr);
        EXPECT_EQ(scene(name), nullptr);
        EXPECT_EQ(sound(name), nullptr);
    }
    const FontRole* role = font("fuente");
    ASSERT_NE(role, nullptr);
    // 0x7F lies just past the printable ASCII range and 0x10FFFF is the last Unicode code point,
    // so both the gaps and the far end of the glyph search are tried.
    for (std::uint32_t cp : {0x1F600u, 0x7Fu, 0x0u, 0x4E00u, 0x10FFFFu}) EXPECT_EQ(find_glyph(*role->face, cp), nullptr) << cp;
}

TEST(AssetsData, EveryFontRoleHasEveryCharacterTheGameWrites) {
    for (std::string_view name : kRoles) {
        SCOPED_TRACE(std::string(name));
        const FontRole* role = font(name);
        ASSERT_NE(role, nullptr);
        ASSERT_NE(role->face, nullptr);
        EXPECT_GE(role->scale, 1);
        const Face& face = *role->face;
        // A line step smaller than the glyph height would make stacked lines overlap.
        EXPECT_GE(face.line_height, face.height);
        for (std::uint32_t cp : required_codepoints()) {
            const Glyph* g = find_glyph(face, cp);
            ASSERT_NE(g, nullptr) << "missing U+" << std::hex << cp;
            EXPECT_EQ(g->codepoint, cp);
            EXPECT_GT(g->width, 0);
            const Ink ink{&face, g};
            // The space is the one required character that may be blank; it must still have a
            // width, or words would run together.
            if (cp != ' ') {
                EXPECT_GE(ink.top(), 0) << "U+" << std::hex << cp << " draws nothing";
            }
        }
    }
}

TEST(AssetsData, FontRolesRankFromTheScoreDownToCaptions) {
    // Height as drawn: a face of 8 rows at scale 3 counts as 24. An unknown role counts as 0.
    auto size = [](std::string_view n) {
        const FontRole* r = font(n);
        return r ? r->face->height * r->scale : 0;
    };
    EXPECT_GE(size("fuente"), size("fuente6"));
    EXPECT_GE(size("fuente6"), size("fuente2"));
    EXPECT_GE(size("fuente2"), size("fuente_3"));
    EXPECT_GE(size("fuente_3"), size("fuente_4"));
    // "fuente_4" and "fuente_5" are each held against "fuente_3" only, so their order between
    // themselves is free.
    EXPECT_GE(size("fuente_3"), size("fuente_5"));
    // The comparisons above would accept six equal sizes; this one demands a real step down
    // somewhere between the first and fourth role.
    EXPECT_GT(size("fuente"), size("fuente_3"));
    // The scores sit over the starry sky.
    for (std::string_view n : {"fuente", "fuente6"}) {
        ASSERT_NE(font(n), nullptr);
        EXPECT_TRUE(font(n)->shadow) << n;
    }
}

// Selects which shape check the accent test applies to the ink above a letter.
enum class Mark { Acute, Diaeresis, Tilde };

// Ties an accented code point to the plain letter it is drawn from and the mark it must carry.
struct Accented {
    std::uint32_t letter;
    std::uint32_t base;
    Mark mark;
};

// Holds the 14 accented letters of required_codepoints(); a letter added there needs a row here to
// have its shape checked.
constexpr Accented kAccented[] = {
    {0xE1, 'a', Mark::Acute}, {0xE9, 'e', Mark::Acute}, {0xED, 'i', Mark::Acute}, {0xF3, 'o', Mark::Acute},
    {0xFA, 'u', Mark::Acute}, {0xFC, 'u', Mark::Diaeresis}, {0xF1, 'n', Mark::Tilde},
    {0xC1, 'A', Mark::Acute}, {0xC9, 'E', Mark::Acute}, {0xCD, 'I', Mark::Acute}, {0xD3, 'O', Mark::Acute},
    {0xDA, 'U', Mark::Acute}, {0xDC, 'U', Mark::Diaeresis}, {0xD1, 'N', Mark::Tilde},
};

// Each accented letter is its base letter (below the base's top row) with the right mark
// above: an acute leaning right, two separate dots, or a wave.
TEST(AssetsData, AccentedLettersAreTheirBaseLetterWithTheRightMark) {
    for (std::string_view name : kRoles) {
        const FontRole* role = font(name);
        ASSERT_NE(role, nullptr);
        for (const Accented& a : kAccented) {
            SCOPED_TRACE(std::string(name) + " U+" + std::to_string(a.letter));
            const Glyph* g = find_glyph(*role->face, a.letter);
            const Glyph* b = find_glyph(*role->face, a.base);
            ASSERT_TRUE(g && b);
            // The comparison below goes column by column, which only makes sense when both glyphs
            // are equally wide.
            ASSERT_EQ(g->width, b->width);
            const Ink acc{role->face, g}, base{role->face, b};
            const int top = base.top();
            ASSERT_GE(top, 0);
            // The base's top row is left out because for 'i' it is the dot, which the mark
            // replaces. With the top at row 2 and a height of 10, rows 3 to 9 must match exactly.
            for (int y = top + 1; y < role->face->height; ++y)
                for (int x = 0; x < g->width; ++x) ASSERT_EQ(acc.at(x, y), base.at(x, y)) << x << "," << y;

            // The mark: the accented glyph's ink above the base's top row (for 'i' the mark
            // replaces the dot, so take the rows down to the dot).
            const int mark_bottom = a.base == 'i' ? top : top - 1;
            std::vector<std::pair<int, int>> ink;
            // If the base starts at row 3, the mark is gathered from rows 0 to 2, or from rows 0
            // to 3 for 'i'. A base other than 'i' that starts at row 0 leaves no room, and the
            // empty check below reports it.
            for (int y = 0; y <= mark_bottom; ++y)
                for (int x = 0; x < g->width; ++x)
                    if (acc.at(x, y)) ink.emplace_back(x, y);
            ASSERT_FALSE(ink.empty()) << "no mark above the letter";
            // The bounds start inside out, so the first ink pixel sets all four; the check above
            // guarantees that there is one.
            int x0 = g->width, x1 = -1, y0 = role->face->height, y1 = -1;
            for (auto [x, y] : ink) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
            EXPECT_LT(y1, mark_bottom + 1);
            switch (a.mark) {
                case Mark::Acute: {
                    // Rising to the right: the rightmost ink is on the top row of the mark.
                    EXPECT_GT(y1, y0) << "an acute spans two rows";
                    EXPECT_TRUE(acc.at(x1, y0));
                    // Blank at the left end of the top row rules out a mark that leans left and a
                    // solid block.
                    EXPECT_FALSE(acc.at(x0, y0));
                    break;
                }
                case Mark::Diaeresis: {
                    // Two dots on one row with a gap between them.
                    EXPECT_EQ(y0, y1);
                    int runs = 0;
                    // A run starts at an inked pixel whose left neighbour is blank, so "X.X"
                    // counts 2 and "XXX" counts 1. A dot in column 0 counts too, since column -1
                    // reads as blank.
                    for (int x = 0; x < g->width; ++x)
                        if (acc.at(x, y0) && !acc.at(x - 1, y0)) ++runs;
                    EXPECT_EQ(runs, 2);
                    break;
                }
                case Mark::Tilde: {
                    // A wave: two rows, wide, ink on both rows.
                    EXPECT_EQ(y1 - y0, 1);
                    // A difference of 3 means the wave spans at least four columns.
                    EXPECT_GE(x1 - x0, 3);
                    break;
                }
            }
        }
    }
}

// ¿ and ¡ are ? and ! turned half a circle, hanging below the baseline.
TEST(AssetsData, InvertedMarksAreTheUprightOnesTurnedOver) {
    for (std::string_view name : kRoles) {
        const FontRole* role = font(name);
        ASSERT_NE(role, nullptr);
        for (auto [inverted, upright] : {std::pair<std::uint32_t, std::uint32_t>{0xBF, '?'}, {0xA1, '!'}}) {
            SCOPED_TRACE(std::string(name) + " U+" + std::to_string(inverted));
            const Glyph* gi = find_glyph(*role->face, inverted);
            const Glyph* gu = find_glyph(*role->face, upright);
            ASSERT_TRUE(gi && gu);
            ASSERT_EQ(gi->width, gu->width);
            const Ink inv{role->face, gi}, up{role->face, gu};
            const int ti = inv.top(), bu = up.bottom(), tu = up.top();
            ASSERT_GE(ti, 0);
            ASSERT_GE(tu, 0);
            EXPECT_GT(inv.bottom(), bu) << "the turned mark hangs below the baseline";
            // A half turn sends column x to width - 1 - x and reverses the rows. With width 5,
            // upright rows 1 to 7 and the inverted top at 3, pixel (0, 1) must equal inverted
            // pixel (4, 9).
            for (int y = tu; y <= bu; ++y)
                for (int x = 0; x < gu->width; ++x)
                    EXPECT_EQ(up.at(x, y), inv.at(gu->width - 1 - x, ti + (bu - y))) << x << "," << y;
        }
    }
}

TEST(AssetsData, PlanetHasOneFrameInEachGameColourInOrder) {
    const Sprite* w = sprite("world");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->frame_count, 4);
    // Packed the way rgb() does it; the position in the array is the frame number.
    const std::uint32_t expected[] = {0x4C4CF6, 0xEBED84, 0xED4652, 0x3A3A3A};
    for (int f = 0; f < 4; ++f) EXPECT_EQ(dominant_colour(*w, f), expected[f]) << "frame " << f;
    // The limits apply to the size as drawn, so 95 pixels at scale 2 pass as 190.
    EXPECT_NEAR(w->width * w->scale, 190, 20);
    EXPECT_NEAR(w->height * w->scale, 190, 20);
    EXPECT_EQ(w->origin_x, w->width / 2);
    EXPECT_EQ(w->origin_y, w->height / 2);
}

// On the near-black sky the black planet needs a light rim: its outermost pixels must be
// lighter than its body colour.
TEST(AssetsData, BlackPlanetHasALightRim) {
    const Sprite* w = sprite("world");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->frame_count, 4);
    const int body = luma(Rgba{0x3A, 0x3A, 0x3A, 255});
    int edge = 0, light = 0;
    for (int y = 0; y < w->height; ++y)
        for (int x = 0; x < w->width; ++x) {
            const auto p = px(*w, 3, x, y);
            if (p == 0) continue;
            // A pixel is on the rim if it touches the image border or has a transparent neighbour
            // on one of its four sides. The border tests must come first: they short-circuit the
            // neighbour reads, which would otherwise leave the frame.
            const bool on_edge = x == 0 || y == 0 || x == w->width - 1 || y == w->height - 1 ||
                                 !px(*w, 3, x - 1, y) || !px(*w, 3, x + 1, y) || !px(*w, 3, x, y - 1) ||
                                 !px(*w, 3, x, y + 1);
            if (!on_edge) continue;
            ++edge;
            if (luma(w->palette[p]) > body) ++light;
        }
    ASSERT_GT(edge, 0);
    // More than nine tenths, in whole numbers: of 100 rim pixels at least 91 must be light.
    EXPECT_GT(light * 10, edge * 9) << light << " of " << edge << " rim pixels are light";
}

// Craters make the turning visible: a quarter turn of the planet must not look the same.
TEST(AssetsData, PlanetSurfaceShowsItsRotation) {
    const Sprite* w = sprite("world");
    ASSERT_NE(w, nullptr);
    // A quarter turn maps the pixel grid onto itself only when it is square.
    ASSERT_EQ(w->width, w->height);
    const int n = w->width;
    int opaque = 0, differ = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const auto p = px(*w, 0, x, y);
            if (!p) continue;
            ++opaque;
            // Compares each pixel with the one a quarter turn away; with n = 5, (1, 0) is held
            // against (4, 1).
            if (p != px(*w, 0, n - 1 - y, x)) ++differ;
        }
    // More than one pixel in twenty must change, so 1000 opaque pixels need at least 51
    // differences.
    EXPECT_GT(differ * 20, opaque) << differ << " of " << opaque << " pixels change under a quarter turn";
}

// With equal size, origin and scale, both sprites drawn at one position cover the same area, so
// the light needs no offset of its own.
TEST(AssetsData, PlanetLightLinesUpWithThePlanet) {
    const Sprite* w = sprite("world");
    const Sprite* l = sprite("world_luz");
    ASSERT_TRUE(w && l);
    EXPECT_EQ(l->width, w->width);
    EXPECT_EQ(l->height, w->height);
    EXPECT_EQ(l->origin_x, w->origin_x);
    EXPECT_EQ(l->origin_y, w->origin_y);
    EXPECT_EQ(l->scale, w->scale);
}

// A twinkle is one smooth swell per loop: total brightness rises to one peak and falls back,
// and the step from the last frame to the first is like any other.
TEST(AssetsData, StarsAreTinyAndTwinkleInSmoothLoops) {
    for (std::string_view name : {"estrella_1", "estrella_2", "estrella_3"}) {
        SCOPED_TRACE(std::string(name));
        const Sprite* s = sprite(name);
        ASSERT_NE(s, nullptr);
        ASSERT_GE(s->frame_count, 11);
        // The box edges are inclusive, hence the + 1; the limit is in sprite pixels, before
        // scaling.
        EXPECT_LE(s->bbox_right - s->bbox_left + 1, 3);
        EXPECT_LE(s->bbox_bottom - s->bbox_top + 1, 3);
        std::vector<int> trend;  // +1 rising, -1 falling, around the loop, flat steps skipped
        for (int f = 0; f < s->frame_count; ++f) {
            // The modulo compares the last frame with frame 0, so the seam of the loop is judged
            // too.
            const long d = brightness(*s, (f + 1) % s->frame_count) - brightness(*s, f);
            if (d != 0) trend.push_back(d > 0 ? 1 : -1);
        }
        ASSERT_FALSE(trend.empty()) << "the frames are all alike";
        int turns = 0;
        // Counts direction changes around the ring: rising, rising, falling, falling gives 2, one
        // at the peak and one at the wrap, while two swells give 4.
        for (std::size_t i = 0; i < trend.size(); ++i) turns += trend[i] != trend[(i + 1) % trend.size()];
        EXPECT_EQ(turns, 2) << "expected one rise and one fall per loop";
    }
}

TEST(AssetsData, LoadingBarFillsUpOverTenFrames) {
    const Sprite* b = sprite("barra_carga");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->frame_count, 10);
    EXPECT_NEAR(b->width * b->scale, 300, 30);
    EXPECT_NEAR(b->height * b->scale, 24, 6);
    // Each frame changes strictly more of the empty bar than the one before.
    int previous = 0;
    // Frame 0 serves as the empty bar. Since previous starts at 0, frame 1 must already differ
    // from it by at least one pixel.
    for (int f = 1; f < 10; ++f) {
        int changed = 0;
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x)
                if (px(*b, f, x, y) != px(*b, 0, x, y)) ++changed;
        EXPECT_GT(changed, previous) << "frame " << f;
        previous = changed;
    }
}

TEST(AssetsData, SplashLogoIsAboutThreeHundredUnitsWideAndCentred) {
    const Sprite* s = sprite("logo_splash");
    ASSERT_NE(s, nullptr);
    // Accepts drawn widths from 260 to 340.
    EXPECT_NEAR(s->width * s->scale, 300, 40);
    EXPECT_EQ(s->origin_x, s->width / 2);
    EXPECT_EQ(s->origin_y, s->height / 2);
}

}  // namespace
}  // namespace orb::assets

namespace orb::assets {
namespace {

// The compiled-in texts are the files byte for byte (accents, quotes, blank lines and all).
TEST(AssetsData, TextsAreTheirFilesByteForByte) {
    for (const Text& t : all_texts()) {
        // Reads from the source tree, so the test needs it at run time. Binary mode stops newline
        // translation, which would hide a difference in line endings on Windows.
        std::ifstream in(std::string(ORB_SOURCE_DIR) + "/assets/texts/" + std::string(t.name) + ".txt", std::ios::binary);
        ASSERT_TRUE(in) << t.name;
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(t.body, ss.str()) << t.name;
    }
    ASSERT_NE(text("services_catalogue"), nullptr);
    // The accented letter is matched as bytes, so this source and the text must share an encoding.
    EXPECT_NE(text("services_catalogue")->body.find("Nivel máximo"), std::string_view::npos);
    EXPECT_EQ(text("no_such_text"), nullptr);
}

}  // namespace
}  // namespace orb::assets
