// The asset compiler's readers and writer: malformed sources must stop the build with the
// file and line at fault; good sources must come out exactly as written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../../../tools/assetc/compiler.hpp"
#include "../../../tools/assetc/emit.hpp"

namespace orb::assetc {
namespace {

namespace fs = std::filesystem;

// Feeds small source texts, written inline, to the asset compiler and checks both what it refuses
// and what it produces. One table of malformed texts goes through the reader for its format, and
// each row must throw an Error with the expected file, line and message. The tests on good texts
// call the parse functions, then the resolve step where names or drawings depend on other sources,
// and compare the resulting data value by value. The AssetFolder tests write a scratch tree to
// disk, load it whole with load_assets and look at the bundle, the emitted C++ or the error text.
// Parsing has to come before resolving, since a source may refer to one that is read later.
enum class Format { Sprite, Font, Roles, Path, Scene, Sound };

// Runs the reader (and the cross-file checks) that the real build runs on a file of this kind.
void compile_one(Format format, const std::string& file, const std::string& text) {
    // The parsed results are dropped: a row passes or fails by the Error thrown on the way.
    // Sprites, fonts and roles need a second step because some of their faults cannot be seen by
    // the reader of a single file.
    switch (format) {
        case Format::Sprite: {
            SpriteSources src;
            // An unknown palette name can be reported only by resolve_sprites, because a palette
            // may come from a file parsed later. The same holds for pixel characters that such a
            // palette would supply.
            parse_sprite_file(file, text, src);
            resolve_sprites(src);
            break;
        }
        case Format::Font:
            // The parser sees one file and cannot tell whether a face named after 'derive' exists;
            // resolve_faces gets the full list, here a list of one, so deriving from 'other' fails
            // there.
            resolve_faces({parse_font_file(file, "face", text)});
            break;
        case Format::Roles: {
            // The role cases need one face to refer to, so 'regular' is built by hand and 'bold'
            // stays unknown. It is given no glyphs, so these cases also rely on resolve_faces
            // accepting such a face; the row for a font without glyphs goes through
            // parse_font_file.
            FaceSource regular;
            regular.name = "regular";
            regular.height = 1;
            check_roles(file, parse_roles(file, text), resolve_faces({regular}));
            break;
        }
        // Paths, scenes and sounds refer to no other source here, so the parser alone is run.
        case Format::Path:
            parse_path(file, "p", text);
            break;
        case Format::Scene:
            parse_scene(file, "s", text);
            break;
        case Format::Sound:
            parse_sound(file, "s", text);
            break;
    }
}

// One row of the table below: a text, the reader to give it to, and where and how that reader must
// complain.
struct BadSource {
    Format format;
    // The whole content of the file. Lines count from 1, and blank and comment lines count too.
    const char* text;
    int line;  // 0: the file as a whole
    // A piece of the expected message, looked for anywhere in the error text, so a row can leave
    // out wording it does not care about.
    const char* message;
};

constexpr const char* kAllRoles =
    "fuente regular 4 shadow\nfuente6 regular 3 shadow\nfuente2 regular 2 shadow\n"
    "fuente_3 regular 2 shadow\nfuente_4 regular 1 shadow\n";

const BadSource kBadSources[] = {
    // sprites
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  x #FF0000\nframe\n  xxx\n", 6, "row has 3 pixels but sprite 'a' is 2 wide"},
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  x #FF0000\nframe\n  xq\n", 6, "'q' is not in the palette of sprite 'a'"},
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  x #FF00\n", 4, "colour must be #RRGGBB or #RRGGBBAA"},
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  x #FF00GG\n", 4, "colour must be #RRGGBB or #RRGGBBAA"},
    {Format::Sprite, "sprite a\npalette\n  x #FF0000\nframe\n  xx\n", 4, "needs 'size WIDTH HEIGHT' before its first frame"},
    {Format::Sprite, "sprite a\nsize 2 1\nframe\n  ..\n", 3, "needs a 'palette' before its first frame"},
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  x #FF0000\nframe swap 0 x=.\n", 5, "frame 0 of sprite 'a' does not exist yet"},
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  x #FF0000\nframe\n  x.\nframe repeat 3\n", 7, "frame 3 of sprite 'a' does not exist yet"},
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  x #FF0000\nframe\n  x.\nframe swap 0 x=z\n", 7, "'z' is not in the palette"},
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  x #FF0000\nframe\n  x.\nframe swap 0 xz\n", 7, "joined by '='"},
    {Format::Sprite, "sprite a\nsize 2 3\npalette\n  x #FF0000\nframe\n  xx\n  x.\n", 7, "ends after 2 of its 3 rows"},
    {Format::Sprite, "sprite a\nsize 2 2\npalette\n  x #FF0000\nframe\n  xx\n\n  xx\n", 7, "has only 1 of its 2 rows before this blank line"},
    {Format::Sprite, "sprite a\nsize 2 1\ncolour red\n", 3, "unknown keyword 'colour'"},
    {Format::Sprite, "sprite a\nsize 2 1\nsize 3 1\n", 3, "'size' given twice"},
    {Format::Sprite, "sprite a\nsize 0 1\n", 2, "width must be between 1 and 1024, not 0"},
    {Format::Sprite, "sprite a\nsize 2 1\nscale three\n", 3, "scale must be a whole number, not 'three'"},
    {Format::Sprite, "sprite a\nsize 2 1\nbbox 3 0 1 0\n", 3, "LEFT <= RIGHT"},
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  . #000000\n", 4, "'.' is always transparent"},
    {Format::Sprite, "sprite a\nsize 2 1\npalette\n  x #FF0000\n  x #00FF00\nframe\n  xx\n", 5, "palette character 'x' of sprite 'a' is already given at t.spr:4"},
    {Format::Sprite, "sprite a\nsize 1 1\npalette\n  use nothing\nframe\n  .\n", 4, "no palette named 'nothing'"},
    {Format::Sprite, "sprite a\nsize 1 1\npalette\nframe\n  .\nsprite a\nsize 1 1\npalette\nframe\n  .\n", 6, "sprite 'a' is already defined at t.spr:1"},
    {Format::Sprite, "sprite a\nsize 1 1\n", 1, "sprite 'a' has no frames"},
    {Format::Sprite, "size 2 2\n", 1, "expected 'sprite NAME' or 'colors NAME'"},
    {Format::Sprite, "sprite bad-name\n", 1, "may only use letters, digits and '_'"},
    {Format::Sprite, "colors p\n  x #FF0000\nframe\n", 3, "expected a colour line"},
    // fonts
    {Format::Font, "height 1\nglyph AB\n#\n", 2, "a glyph is named by one character"},
    {Format::Font, "height 2\nglyph A\n##\n#\n", 4, "row is 1 wide, its first row is 2"},
    {Format::Font, "glyph A\n#\n", 1, "'height N' must come before the first glyph"},
    {Format::Font, "height 1\nglyph A\n#x\n", 3, "rows use '#' for ink and '.' for empty, not 'x'"},
    {Format::Font, "height 1\nglyph A\n#\nglyph A\n.\n", 4, "glyph 'A' is already drawn at t.fnt:2"},
    {Format::Font, "height 2\nglyph A\n#\n", 3, "glyph 'A' ends after 1 of its 2 rows"},
    {Format::Font, "height 1\nderive other bold\nglyph A\n#\n", 2, "no face named 'other'"},
    {Format::Font, "height 1\nglyph U+D800\n#\n", 2, "not a valid U+XXXX code point"},
    {Format::Font, "height 1\nglyph \xC3\n#\n", 2, "not valid UTF-8"},
    {Format::Font, "height 1\nweight bold\n", 2, "unknown keyword 'weight'"},
    {Format::Font, "height 1\n", 0, "face has no glyphs"},
    // font roles
    {Format::Roles, "fuente regular x2 shadow\n", 1, "scale must be a whole number, not 'x2'"},
    {Format::Roles, "fuente regular 2 dark\n", 1, "the last word must be 'shadow' or 'plain', not 'dark'"},
    {Format::Roles, "fuente bold 2 shadow\n", 1, "no face named 'bold'"},
    {Format::Roles, "fuente regular 2\n", 1, "expected 'ROLE FACE SCALE shadow|plain'"},
    {Format::Roles, "fuente regular 2 plain\nfuente regular 3 plain\n", 2, "role 'fuente' is already given at t.txt:1"},
    {Format::Roles, kAllRoles, 0, "role 'fuente_5' is missing"},
    // paths
    {Format::Path, "closed maybe\npoint 0 0\npoint 1 1\n", 1, "closed must be 'yes' or 'no', not 'maybe'"},
    {Format::Path, "point 0 0\npoint 1\n", 2, "expected 'point X Y'"},
    {Format::Path, "point 0 0\npoint 1 x\n", 2, "y must be a number, not 'x'"},
    {Format::Path, "point 0 0\npoint 1 inf\n", 2, "y must be a number, not 'inf'"},
    {Format::Path, "smooth yes\nsmooth no\n", 2, "'smooth' given twice"},
    {Format::Path, "point 0 0\n", 0, "a path needs at least two points"},
    {Format::Path, "corner 1 2\n", 1, "unknown keyword 'corner'"},
    // scenes
    {Format::Scene, "size 0 800\n", 1, "width must be between 1"},
    {Format::Scene, "place a 1\n", 1, "expected 'place KIND X Y [SCALE_X SCALE_Y]'"},
    {Format::Scene, "place a 1 2 3\n", 1, "expected 'place KIND X Y [SCALE_X SCALE_Y]'"},
    {Format::Scene, "place a 1 2 1 big\n", 1, "scale y must be a number, not 'big'"},
    {Format::Scene, "spawn a 1 2\n", 1, "unknown keyword 'spawn'"},
    // sounds
    {Format::Sound, "# a sound\nvolume 0.5\n", 2, "expected 'key = value'"},
    {Format::Sound, "volume = 0.5\nvolume = 0.7\n", 2, "key 'volume' is already set at t.snd:1"},
    {Format::Sound, "volume = loud\n", 1, "value of 'volume' must be a number, not 'loud'"},
    {Format::Sound, "volume =\n", 1, "key 'volume' has no value"},
};

// The table's messages quote these names, as in 't.spr:4' or 't.fnt:2', so a name changed here
// must be changed there as well.
const char* file_for(Format f) {
    switch (f) {
        case Format::Sprite: return "t.spr";
        case Format::Font: return "t.fnt";
        case Format::Roles: return "t.txt";
        case Format::Path: return "t.path";
        case Format::Scene: return "t.scene";
        case Format::Sound: return "t.snd";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "";
}

TEST(Assetc, MalformedSourcesNameTheFileAndLineAtFault) {
    // A mismatch is recorded without stopping the loop, so one run shows the failing rows
    // together. Only Error is caught: another exception type would leave the loop and the rows
    // after it would not be tried.
    for (const BadSource& bad : kBadSources) {
        // The rows share the same assertions, so the source text in the trace is what tells which
        // row failed.
        SCOPED_TRACE(bad.text);
        const std::string file = file_for(bad.format);
        try {
            compile_one(bad.format, file, bad.text);
            // Reached only when the reader threw nothing.
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.file(), file);
            EXPECT_EQ(e.line(), bad.line) << e.what();
            const std::string prefix = bad.line > 0 ? file + ":" + std::to_string(bad.line) + ": " : file + ": ";
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the text begins with the prefix.
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
        }
    }
}

// Parses the files in the order given into one shared SpriteSources and resolves them together at
// the end, which is what lets a sprite use a palette from a file later in the list.
std::vector<SpriteData> sprites_from(std::initializer_list<std::pair<const char*, const char*>> files) {
    SpriteSources src;
    for (auto [name, text] : files) parse_sprite_file(name, text, src);
    return resolve_sprites(src);
}

TEST(Assetc, FramesAreDrawnSwappedAndRepeated) {
    // Palette indices follow the order of the colour lines after the transparent entry: '.' is 0,
    // a is 1, b is 2 and c is 3. Frame 1 is frame 0 with characters exchanged, and the last line
    // adds two more copies of frame 1, giving four frames.
    const auto sprites = sprites_from({{"a.spr",
                                        "# comment\n"
                                        "sprite s\n"
                                        "size 3 2\n"
                                        "origin 1 2\n"
                                        "scale 2\n"
                                        "palette\n"
                                        "  a #102030\n"
                                        "  b #405060   # trailing comment\n"
                                        "  c #70809099\n"
                                        "frame\n"
                                        "  ab.\n"
                                        "  .ca\n"
                                        "frame swap 0 a=c c=a .=b\n"
                                        "frame repeat 1 times 2\n"}});
    ASSERT_EQ(sprites.size(), 1u);
    const SpriteData& s = sprites[0];
    EXPECT_EQ(s.frame_count, 4);
    EXPECT_EQ(s.origin_x, 1);
    EXPECT_EQ(s.origin_y, 2);
    EXPECT_EQ(s.scale, 2);
    ASSERT_EQ(s.palette.size(), 4u);
    // Entry 0 is the transparent colour of '.', present though the source does not list it; that
    // is why three colour lines give four entries.
    EXPECT_EQ(s.palette[0], (Color{0, 0, 0, 0}));
    // Six digits give an opaque colour, alpha 255; the eight digits of c carry their own alpha,
    // 0x99.
    EXPECT_EQ(s.palette[2], (Color{0x40, 0x50, 0x60, 255}));
    EXPECT_EQ(s.palette[3], (Color{0x70, 0x80, 0x90, 0x99}));
    const std::vector<std::uint8_t> drawn{1, 2, 0, 0, 3, 1};
    // The exchanges apply at once, each to the original pixel. The row 'ab.' is 1 2 0 and becomes
    // 3 2 2. Done one after the other, a=c followed by c=a would turn that first pixel back into
    // 1.
    const std::vector<std::uint8_t> swapped{3, 2, 2, 2, 1, 3};
    std::vector<std::uint8_t> expected = drawn;
    // Three copies: frame 1 itself and its two repeats, stored one after another behind frame 0.
    for (int k = 0; k < 3; ++k) expected.insert(expected.end(), swapped.begin(), swapped.end());
    EXPECT_EQ(s.pixels, expected);
}

TEST(Assetc, DefaultBoxHugsTheOpaquePixelsOfAllFrames) {
    // Three ways to get a box: 'boxed' states one although its frame has no ink, 'hug' has its ink
    // at different places in two frames, and 'empty' has neither a box nor ink.
    const auto sprites = sprites_from({{"a.spr",
                                        "sprite boxed\nsize 5 4\norigin center\nbbox 0 0 1 1\npalette\n  x #FFFFFF\n"
                                        "frame\n  .....\n  .....\n  .....\n  .....\n"
                                        "sprite hug\nsize 5 4\norigin center\npalette\n  x #FFFFFF\n"
                                        "frame\n  .....\n  ..x..\n  .....\n  .....\n"
                                        "frame\n  .....\n  .....\n  ....x\n  .....\n"
                                        "sprite empty\nsize 3 2\npalette\nframe\n  ...\n  ...\n"}});
    ASSERT_EQ(sprites.size(), 3u);
    // Sorted by name whatever the order in the file.
    EXPECT_EQ(sprites[0].name, "boxed");
    EXPECT_EQ(sprites[1].name, "empty");
    EXPECT_EQ(sprites[2].name, "hug");
    const SpriteData& boxed = sprites[0];
    EXPECT_EQ(std::vector<int>({boxed.bbox_left, boxed.bbox_top, boxed.bbox_right, boxed.bbox_bottom}),
              std::vector<int>({0, 0, 1, 1}));
    const SpriteData& hug = sprites[2];
    // The ink is at (2,1) in the first frame and (4,2) in the second, so the box is the union of
    // both, with its right and bottom edges inclusive.
    EXPECT_EQ(std::vector<int>({hug.bbox_left, hug.bbox_top, hug.bbox_right, hug.bbox_bottom}),
              std::vector<int>({2, 1, 4, 2}));
    // 'origin center' halves the size and rounds down: 5 wide gives 2, 4 high gives 2.
    EXPECT_EQ(hug.origin_x, 2);
    EXPECT_EQ(hug.origin_y, 2);
    const SpriteData& empty = sprites[1];
    // With no opaque pixel to enclose, the box falls back to the full 3 by 2 sprite, whose last
    // column is 2 and last row is 1.
    EXPECT_EQ(std::vector<int>({empty.bbox_left, empty.bbox_top, empty.bbox_right, empty.bbox_bottom}),
              std::vector<int>({0, 0, 2, 1}));
}

TEST(Assetc, NamedPalettesAreSharedAcrossFiles) {
    // The file that uses the palette comes first on purpose: 'shared' is still unknown when b.spr
    // is parsed.
    const auto sprites = sprites_from({{"b.spr", "sprite s\nsize 2 1\npalette\n  use shared\n  z #000001\nframe\n  pz\n"},
                                       {"a.spr", "colors shared\n  q #112233\n  p #445566\n"}});
    ASSERT_EQ(sprites.size(), 1u);
    // The transparent entry, then q and p from the shared palette in the order written there, then
    // the sprite's own z. The row 'pz' therefore becomes 2 3.
    ASSERT_EQ(sprites[0].palette.size(), 4u);
    EXPECT_EQ(sprites[0].palette[1], (Color{0x11, 0x22, 0x33, 255}));
    EXPECT_EQ(sprites[0].palette[2], (Color{0x44, 0x55, 0x66, 255}));
    EXPECT_EQ(sprites[0].pixels, (std::vector<std::uint8_t>{2, 3}));

    try {
        sprites_from({{"a.spr", "colors shared\n  q #112233\n"}, {"b.spr", "\ncolors shared\n  q #112233\n"}});
        ADD_FAILURE() << "a palette defined twice was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.file(), "b.spr");
        EXPECT_EQ(e.line(), 2);
        EXPECT_NE(std::string(e.what()).find("already defined at a.spr:1"), std::string::npos) << e.what();
    }
}

TEST(Assetc, GlyphsAreNamedByTheirCharacter) {
    // Four ways to name a glyph: the word 'space', a U+ code, the UTF-8 bytes of the character (C3
    // A1 is U+00E1) and the plain character. In 'glyph #' and in the rows, '#' must not be taken
    // as the start of a comment as it is in the other formats.
    const FaceSource f = parse_font_file("f.fnt", "f",
                                         "height 1\nspacing 2\n"
                                         "glyph space\n.\nglyph U+00F1\n#\nglyph \xC3\xA1\n##\nglyph #\n#.#\nglyph A\n#\n");
    EXPECT_EQ(f.spacing, 2);
    EXPECT_EQ(f.line_height, 2);  // the default: one empty row between lines
    const auto faces = resolve_faces({f});
    ASSERT_EQ(faces.size(), 1u);
    std::vector<std::uint32_t> cps;
    for (const GlyphData& g : faces[0].glyphs) cps.push_back(g.codepoint);
    EXPECT_EQ(cps, (std::vector<std::uint32_t>{0x20, '#', 'A', 0xE1, 0xF1}));  // sorted by code point
    ASSERT_NE(faces[0].find('#'), nullptr);
    // Bits run left to right, 1 for ink, so '#.#' is 1 0 1.
    EXPECT_EQ(faces[0].find('#')->bits, (std::vector<std::uint8_t>{1, 0, 1}));
}

TEST(Assetc, DerivedBoldFaceWidensStrokesAndKeepsItsOwnGlyphs) {
    // Height 2 in both faces, as deriving requires. B is drawn in both so that the test can tell
    // which drawing wins.
    const FaceSource regular = parse_font_file("r.fnt", "regular", "height 2\nglyph A\n#.#\n.#.\nglyph B\n#\n#\n");
    const FaceSource bold = parse_font_file("b.fnt", "bold", "height 2\nderive regular bold\nglyph B\n##\n.#\n");
    const FaceSource cycle = parse_font_file("c.fnt", "cycle", "height 2\nderive cycle\n");
    // The derived face is listed before its base, so the base has to be found by name and not by
    // having been resolved earlier in the list.
    const auto faces = resolve_faces({bold, regular});
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].name, "bold");
    const GlyphData* a = faces[0].find('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 4);
    // Bold inks each pixel and the one to its right, which makes the glyph one column wider: '#.#'
    // becomes 1 1 1 1 and '.#.' becomes 0 1 1 0.
    EXPECT_EQ(a->bits, (std::vector<std::uint8_t>{1, 1, 1, 1, 0, 1, 1, 0}));
    const GlyphData* b = faces[0].find('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bits, (std::vector<std::uint8_t>{1, 1, 0, 1}));  // drawn by hand, not derived

    // A face that derives from itself parses without complaint, since its base is only looked up
    // here. It must end in an Error and not in endless recursion.
    EXPECT_THROW(resolve_faces({cycle}), Error);
    const FaceSource tall = parse_font_file("t.fnt", "tall", "height 3\nderive regular\n");
    try {
        resolve_faces({regular, tall});
        ADD_FAILURE() << "a face of another height was derived";
    } catch (const Error& e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_NE(std::string(e.what()).find("is 3 high but 'regular' is 2"), std::string::npos) << e.what();
    }
}

TEST(Assetc, SimpleFormatsReadValuesDefaultsAndComments) {
    // Numbers may carry a plus sign or an exponent: '+3' is 3 and '4e1' is 40. The values used can
    // be held exactly in a float, so comparing for equality is sound.
    const PathData p = parse_path("p.path", "p", "# a path\npoint 1.5 -2   # start\npoint +3 4e1\n");
    EXPECT_FALSE(p.closed);
    EXPECT_FALSE(p.smooth);
    ASSERT_EQ(p.points.size(), 2u);
    EXPECT_EQ(p.points[0], (std::pair<float, float>{1.5f, -2.0f}));
    EXPECT_EQ(p.points[1], (std::pair<float, float>{3.0f, 40.0f}));
    const PathData q = parse_path("q.path", "q", "closed yes\nsmooth yes\npoint 0 0\npoint 1 1\n");
    EXPECT_TRUE(q.closed);
    EXPECT_TRUE(q.smooth);

    // No 'size' line, so the scene takes the default 480 by 800; the scales are optional as a pair
    // and default to 1. A negative scale is accepted.
    const SceneData s = parse_scene("s.scene", "s", "place b 1 2\nplace a 3 4 -1 0.5\n");
    EXPECT_EQ(s.width, 480);
    EXPECT_EQ(s.height, 800);
    ASSERT_EQ(s.placements.size(), 2u);
    EXPECT_EQ(s.placements[0].kind, "b");  // creation order, not sorted
    EXPECT_EQ(s.placements[0].scale_x, 1.0f);
    EXPECT_EQ(s.placements[0].scale_y, 1.0f);
    EXPECT_EQ(s.placements[1].scale_x, -1.0f);
    EXPECT_EQ(s.placements[1].scale_y, 0.5f);
    EXPECT_EQ(parse_scene("t.scene", "t", "size 960 1600\n").width, 960);

    // Spaces around '=' are optional, and the empty last line is skipped.
    const SoundData d = parse_sound("d.snd", "d", "zeta = 1\nalpha=2.5  # comment\n\n");
    ASSERT_EQ(d.params.size(), 2u);
    EXPECT_EQ(d.params[0], (std::pair<std::string, float>{"zeta", 1.0f}));  // file order
    EXPECT_EQ(d.params[1], (std::pair<std::string, float>{"alpha", 2.5f}));
}

TEST(Assetc, FloatLiteralsReadBackExactly) {
    for (float v : {0.0f, -0.0f, 1.0f, 480.0f, 0.1f, -2.75f, 1e-7f, 3.4e38f, 123456.789f}) {
        const std::string lit = detail::float_literal(v);
        SCOPED_TRACE(lit);
        ASSERT_EQ(lit.back(), 'f');
        // An integer with a suffix, such as '480f', is not valid C++, so whole values need a point
        // or an exponent as well.
        EXPECT_NE(lit.find_first_of(".e"), std::string::npos) << "not a floating literal";
        // strtof stops at the trailing 'f'. Equality is meant to be exact: the literal must carry
        // enough digits to give back the same float, as 0.1f and 123456.789f would show if it did
        // not.
        EXPECT_EQ(std::strtof(lit.c_str(), nullptr), v);
    }
}

// A scratch assets/ folder, removed afterwards.
class AssetFolder : public ::testing::Test {
protected:
    // Lays down the fonts and the six roles a load needs, so that each test adds just the files it
    // is about. The folder name joins the test's name and this object's address, and whatever an
    // interrupted run left under that name is cleared first.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("orb_assetc_" + std::string(info->name()) + "_" +
                                             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(root_);
        write("fonts/regular.fnt", "height 1\nglyph A\n#\n");
        write("fonts/roles.txt",
              "fuente regular 4 shadow\nfuente6 regular 3 shadow\nfuente2 regular 2 shadow\n"
              "fuente_3 regular 2 shadow\nfuente_4 regular 1 shadow\nfuente_5 regular 1 plain\n");
    }
    // Runs after a failed ASSERT too, so a failing test does not leave its folder behind.
    void TearDown() override { fs::remove_all(root_); }
    // Creates the parent folders and replaces a file that already exists, which the tests use to
    // change a source between two loads. Binary mode keeps line endings as given, the string's
    // length lets NUL bytes through, and the stream closes at the end of the statement, so the
    // file is complete before it is loaded.
    void write(const std::string& rel, const std::string& text) {
        const fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Gives the text of the Error that f throws, or an empty string if it throws none; a search
    // for a message in that finds nothing, so the caller's check fails.
    std::string error_of(const std::function<void()>& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }
    fs::path root_;
};

TEST_F(AssetFolder, OutputIsSortedAndTheSameOnEveryRun) {
    // File names and sprite names sort in opposite orders, z.spr holding 'alpha', so the checks
    // below show that the order comes from the sprite names.
    write("sprites/z.spr", "sprite alpha\nsize 1 1\npalette\n  x #FFFFFF\nframe\n  x\n");
    write("sprites/a.spr", "sprite zeta\nsize 1 1\npalette\n  x #FFFFFF\nframe\n  x\n");
    write("sprites/NOTES.md", "notes are skipped\n");
    write("paths/sub/loop.path", "closed yes\npoint 0 0\npoint 10 0\n");
    write("scenes/r_inicio.scene", "place boton 240 400\n");
    write("sounds/salto.snd", "freq = 440\n");
    const Bundle b = load_assets(root_);
    ASSERT_EQ(b.sprites.size(), 2u);
    EXPECT_EQ(b.sprites[0].name, "alpha");
    EXPECT_EQ(b.sprites[1].name, "zeta");
    ASSERT_EQ(b.paths.size(), 1u);
    // The name is the file's stem alone; the 'sub' folder plays no part in it.
    EXPECT_EQ(b.paths[0].name, "loop");
    ASSERT_EQ(b.scenes.size(), 1u);
    EXPECT_EQ(b.scenes[0].name, "r_inicio");
    ASSERT_EQ(b.sounds.size(), 1u);
    ASSERT_EQ(b.roles.size(), 6u);

    const std::string first = emit_cpp(b);
    // Loads the folder again and does not just emit the same bundle twice, so the order in which
    // files are found is covered too.
    EXPECT_EQ(emit_cpp(load_assets(root_)), first);
    EXPECT_LT(first.find("{\"alpha\""), first.find("{\"zeta\""));
    // The source gives no scales, so the defaults are written out, and whole numbers appear as
    // float literals.
    EXPECT_NE(first.find("{\"boton\", 240.0f, 400.0f, 1.0f, 1.0f}"), std::string::npos);
    EXPECT_EQ(first.find(root_.string()), std::string::npos) << "the output must not depend on where the sources are";
}

TEST_F(AssetFolder, StrayFilesAndClashingNamesAreRejected) {
    // Each fault is removed before the next is made, because a load reports one Error and an
    // earlier fault could hide the one under test.
    write("sprites/world.png", "");
    EXPECT_NE(error_of([&] { load_assets(root_); }).find("world.png: unexpected file here"), std::string::npos);
    fs::remove(root_ / "sprites/world.png");

    // Both files are valid by themselves. They clash because subfolders are not part of a path's
    // name.
    write("paths/a/loop.path", "point 0 0\npoint 1 1\n");
    write("paths/b/loop.path", "point 0 0\npoint 1 1\n");
    const std::string clash = error_of([&] { load_assets(root_); });
    EXPECT_NE(clash.find("path 'loop' is also defined in"), std::string::npos) << clash;
    fs::remove_all(root_ / "paths");

    write("scenes/bad name.scene", "");
    EXPECT_NE(error_of([&] { load_assets(root_); }).find("letters, digits and '_' only"), std::string::npos);
    fs::remove_all(root_ / "scenes");

    // The last step, as it breaks the base set that SetUp wrote and that the loads above depend
    // on.
    fs::remove(root_ / "fonts/roles.txt");
    EXPECT_NE(error_of([&] { load_assets(root_); }).find("roles.txt: is missing"), std::string::npos);
}

}  // namespace
}  // namespace orb::assetc

namespace orb::assetc {
namespace {

TEST_F(AssetFolder, TextsAreKeptWholeAndMustBeUtf8) {
    // Holds what a careless reader or writer would change: a letter outside ASCII, quotes, a
    // backslash, question marks, a tab, a CR LF line end and a last line without an end.
    const std::string body = "línea | \"quoted\" \\ ?? |\ttab\r\nlast without end";
    write("texts/catalogue.txt", body);
    write("texts/NOTES.md", "skipped\n");
    const Bundle b = load_assets(root_);
    ASSERT_EQ(b.texts.size(), 1u);
    EXPECT_EQ(b.texts[0].name, "catalogue");
    EXPECT_EQ(b.texts[0].body, body);
    const std::string cpp = emit_cpp(b);
    EXPECT_NE(cpp.find("const Text* text(std::string_view name)"), std::string::npos);
    // The escaped form has a backslash before the closing quote, so the word with a bare quote on
    // both sides must not occur.
    EXPECT_EQ(cpp.find("\"quoted\""), std::string::npos) << "quotes are escaped in the literal";

    // C3 starts a two-byte character, but '(' is not a valid second byte. The good first line
    // shows that the line number is counted.
    write("texts/catalogue.txt", "ok\nbroken \xC3(\n");
    EXPECT_NE(error_of([&] { load_assets(root_); }).find("catalogue.txt:2: the text is not UTF-8"), std::string::npos);
    // The length is given because a plain C string would end at the NUL and leave only 'a'. NUL is
    // valid UTF-8, so it needs a check of its own.
    write("texts/catalogue.txt", std::string("a\0b", 3));
    EXPECT_NE(error_of([&] { load_assets(root_); }).find("catalogue.txt:1: a NUL byte"), std::string::npos);
    // E2 82 are the first two bytes of a three-byte character; the check must notice the end of
    // the text and not read past it.
    write("texts/catalogue.txt", "cut \xE2\x82");
    EXPECT_NE(error_of([&] { load_assets(root_); }).find("not UTF-8"), std::string::npos);
    // The broken text goes first, so that the stray file is the only thing left to report.
    fs::remove(root_ / "texts/catalogue.txt");
    write("texts/catalogue.csv", "");
    EXPECT_NE(error_of([&] { load_assets(root_); }).find("catalogue.csv: unexpected file here"), std::string::npos);
}

}  // namespace
}  // namespace orb::assetc
