// assetc's reader: turns the text sources under assets/ into an in-memory bundle.
//
// Header-only so the tests can drive the parsers directly on small strings. Every problem
// in a source throws Error, whose message is "file:line: what is wrong" (or "file: ..." when
// no single line is to blame). The formats are described in assets/README.md.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orb::assetc {

// The file and line are kept beside the finished message, so a caller can check where a problem
// lies without parsing what(). A line of 0 or less means the whole file and leaves the line number
// out of the message.
class Error : public std::runtime_error {
public:
    Error(const std::string& file, int line, const std::string& message)
        : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + message
                                      : file + ": " + message),
          file_(file),
          line_(line) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

// A place in a source, carried along with the parsed data so that checks made after parsing, such
// as a missing palette or a duplicate name, can still point at the guilty line. Lines count from
// 1; 0 stands for the file as a whole.
struct Where {
    std::string file;
    int line = 0;
    std::string str() const { return line > 0 ? file + ":" + std::to_string(line) : file; }
};

// Being [[noreturn]], it lets value-returning helpers such as parse_yes_no end in a fail() with no
// return after it.
[[noreturn]] inline void fail(const Where& w, const std::string& message) {
    throw Error(w.file, w.line, message);
}

// ---- The bundle: what the emitter writes out -------------------------------------------

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// A finished sprite: swaps and repeats are already expanded into full frames, so pixels holds
// frame_count * width * height entries. Each entry indexes palette, which has at most 256 colours
// so that an index fits in one byte.
struct SpriteData {
    std::string name;
    Where where;
    int width = 0;
    int height = 0;
    int frame_count = 0;
    int origin_x = 0;
    int origin_y = 0;
    int scale = 3;
    // Edges are inclusive and in unscaled sprite pixels, so a box one pixel wide has left equal to
    // right. A box given in the source may reach outside the frame; a computed one stays inside
    // it.
    int bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
    std::vector<Color> palette;        // [0] is transparent
    std::vector<std::uint8_t> pixels;  // frame-major, row-major indices into palette

    // Does no range check. For a sprite 10 wide and 8 high, frame 2 at x 3, y 1 is entry (2 * 8 +
    // 1) * 10 + 3 = 173. The cast widens the product before it can overflow an int.
    std::uint8_t at(int frame, int x, int y) const {
        return pixels[(static_cast<std::size_t>(frame) * height + y) * width + x];
    }
};

// Glyphs of one face may differ in width but share the face's height, which is why the height is
// not stored here. Row y starts at bits[y * width].
struct GlyphData {
    std::uint32_t codepoint = 0;
    int width = 0;
    std::vector<std::uint8_t> bits;  // width * face height, 1 = ink
    Where where;
};

struct FaceData {
    std::string name;
    Where where;
    int height = 0;
    int spacing = 1;
    int line_height = 0;
    std::vector<GlyphData> glyphs;  // sorted by codepoint

    // A binary search, so it depends on glyphs being sorted by code point; resolve_faces gets that
    // order from a map. Returns null for a character the face lacks. The pointer goes into the
    // vector and dies when the vector changes.
    const GlyphData* find(std::uint32_t cp) const {
        auto it = std::lower_bound(glyphs.begin(), glyphs.end(), cp,
                                   [](const GlyphData& g, std::uint32_t c) { return g.codepoint < c; });
        return it != glyphs.end() && it->codepoint == cp ? &*it : nullptr;
    }
};

// Ties a name used for drawing text to a face and a size. The face is held by name; check_roles
// makes sure it exists.
struct RoleData {
    std::string name;
    Where where;
    std::string face;
    int scale = 1;
    bool shadow = false;
};

// Points stay in file order, since that order is the route. parse_path refuses fewer than two of
// them.
struct PathData {
    std::string name;
    Where where;
    bool closed = false;
    bool smooth = false;
    std::vector<std::pair<float, float>> points;
};

struct PlacementData {
    std::string kind;
    float x = 0, y = 0, scale_x = 1, scale_y = 1;
};

// The size given here stands when the source has no 'size' line. A scene with no placements is
// accepted.
struct SceneData {
    std::string name;
    Where where;
    int width = 480;
    int height = 800;
    std::vector<PlacementData> placements;  // creation order
};

// The keys are not checked against a list here; parse_sound only makes sure that they are well
// formed, unique and hold finite numbers.
struct SoundData {
    std::string name;
    Where where;
    std::vector<std::pair<std::string, float>> params;  // file order
};

// A text file kept whole (a catalogue or a table that code reads at run time).
struct TextData {
    std::string name;
    Where where;
    std::string body;
};

// Every table is sorted by name (std::string order, which is also std::string_view order).
struct Bundle {
    std::vector<SpriteData> sprites;
    std::vector<FaceData> faces;
    std::vector<RoleData> roles;
    std::vector<PathData> paths;
    std::vector<SceneData> scenes;
    std::vector<SoundData> sounds;
    std::vector<TextData> texts;

    // These lookups return null for an unknown name. The pointer goes into the bundle's own
    // vector, so it must not outlive the bundle or a change to that table.
    const SpriteData* sprite(std::string_view n) const { return by_name(sprites, n); }
    const FaceData* face(std::string_view n) const { return by_name(faces, n); }
    const RoleData* role(std::string_view n) const { return by_name(roles, n); }

private:
    template <class T>
    static const T* by_name(const std::vector<T>& v, std::string_view n) {
        // A plain scan from the front, which works whether or not the table has been sorted yet.
        for (const T& e : v)
            if (e.name == n) return &e;
        return nullptr;
    }
};

// The roles the game draws text with; roles.txt must give each of them.
inline const std::vector<std::string>& required_roles() {
    static const std::vector<std::string> k{"fuente", "fuente6", "fuente2", "fuente_3", "fuente_4", "fuente_5"};
    return k;
}

// ---- Small text helpers --------------------------------------------------------------

namespace detail {

// Cuts spaces and tabs only. The result is a view into the caller's text, so that text must stay
// alive; the parsers keep their lines vector for the whole parse for this reason.
inline std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// Runs of spaces and tabs count as one separator, and leading or trailing ones give no empty
// tokens. A line that is not blank therefore yields at least one token, which is what lets the
// parsers read toks[0] unchecked. Tokens are views into s.
inline std::vector<std::string_view> split_ws(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Drops a trailing comment: everything from the first token at or after `from` that starts
// with '#'.
inline void strip_comment(std::vector<std::string_view>& toks, std::size_t from) {
    // `from` protects tokens that may rightly begin with '#', such as the colour in 'b #FF0000' or
    // the sign in 'glyph #'. Only the start of a token counts: 'a#b' is left whole.
    for (std::size_t i = from; i < toks.size(); ++i) {
        if (!toks[i].empty() && toks[i][0] == '#') {
            toks.resize(i);
            return;
        }
    }
}

inline std::string quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// Source text as numbered lines; '\r' of CRLF files and a UTF-8 byte-order mark are dropped.
inline std::vector<std::string> split_lines(std::string_view text) {
    // Without this the mark would stick to the first keyword of the file and make it unknown.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> lines;
    std::size_t i = 0;
    // The test is <= so that text ending in a newline runs once more and adds an empty last line,
    // removed below. "a\nb\n" gives a, b and "", then a and b. Empty text ends with no lines,
    // while a real blank line before the end is kept, so line numbers stay true.
    while (i <= text.size()) {
        std::size_t j = text.find('\n', i);
        if (j == std::string_view::npos) j = text.size();
        std::string_view l = text.substr(i, j - i);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.emplace_back(l);
        if (j == text.size()) break;
        i = j + 1;
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

inline bool is_blank_or_comment(std::string_view trimmed) {
    return trimmed.empty() || trimmed[0] == '#';
}

// Compares against ASCII ranges and not isalnum, so the answer does not depend on the locale. A
// leading digit is allowed; an empty name is not.
inline bool is_identifier(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Both bounds are inclusive. Callers rely on the range to keep later arithmetic small, for
// instance when width and height are multiplied.
inline int parse_int(const Where& w, std::string_view tok, std::string_view what, int lo, int hi) {
    int v = 0;
    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    // The second test demands that the whole token was used, so '12px' fails and is not read as
    // 12. A number too large for an int sets ec and gets the same message. from_chars also refuses
    // a leading '+'.
    if (ec != std::errc() || p != tok.data() + tok.size())
        fail(w, std::string(what) + " must be a whole number, not " + quote(tok));
    if (v < lo || v > hi)
        fail(w, std::string(what) + " must be between " + std::to_string(lo) + " and " + std::to_string(hi) +
                    ", not " + std::to_string(v));
    return v;
}

inline float parse_float(const Where& w, std::string_view tok, std::string_view what) {
    float v = 0;
    const char* b = tok.data();
    const char* e = tok.data() + tok.size();
    if (b != e && *b == '+') ++b;  // from_chars takes no leading plus; people write one anyway
    auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
    // from_chars also reads 'inf' and 'nan', so isfinite is what keeps them out of the data. b ==
    // e covers an empty token and a lone '+'.
    if (ec != std::errc() || p != e || b == e || !std::isfinite(v))
        fail(w, std::string(what) + " must be a number, not " + quote(tok));
    return v;
}

inline bool parse_yes_no(const Where& w, std::string_view tok, std::string_view what) {
    if (tok == "yes") return true;
    if (tok == "no") return false;
    fail(w, std::string(what) + " must be 'yes' or 'no', not " + quote(tok));
}

// Counts the keyword too, so 'scale N' is 2. Call it before reading toks[1] and up, and after
// strip_comment, or the words of a trailing comment would be counted. The usage text is put
// between quotes here, so callers pass it without the outer ones.
inline void expect_count(const Where& w, const std::vector<std::string_view>& toks, std::size_t n,
                         std::string_view usage) {
    if (toks.size() != n) fail(w, "expected '" + std::string(usage) + "'");
}

// Decodes one UTF-8 sequence at s[i], advancing i; nullopt for malformed input.
inline std::optional<std::uint32_t> decode_utf8(std::string_view s, std::size_t& i) {
    const auto c0 = static_cast<unsigned char>(s[i]);
    int n = 0;
    std::uint32_t cp = 0;
    // The leading bits of the first byte tell how many more bytes follow (n), and the mask keeps
    // its share of the code point. A continuation byte in first place matches none of the patterns
    // and is refused.
    if (c0 < 0x80) {
        ++i;
        return c0;
    } else if ((c0 & 0xE0) == 0xC0) {
        n = 1;
        cp = c0 & 0x1F;
    } else if ((c0 & 0xF0) == 0xE0) {
        n = 2;
        cp = c0 & 0x0F;
    } else if ((c0 & 0xF8) == 0xF0) {
        n = 3;
        cp = c0 & 0x07;
    } else {
        return std::nullopt;
    }
    // The last byte needed is s[i + n], so this check must come before the loop that reads it.
    if (i + static_cast<std::size_t>(n) >= s.size()) return std::nullopt;
    for (int k = 1; k <= n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits. C3 B1 starts as 3, then becomes 3 << 6 | 0x31 =
        // 0xF1.
        cp = cp << 6 | (c & 0x3F);
    }
    // Smallest code point that needs n extra bytes. It rejects overlong forms: C0 AF would decode
    // to 0x2F, below the 0x80 minimum for two bytes. The same test drops surrogates and values
    // past the end of Unicode.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += n + 1;
    return cp;
}

// The reverse of decode_utf8, used to show a glyph in messages even when the source named it as
// U+XXXX. It does not validate: callers pass code points that parse_glyph_name has accepted. 0xF1
// gives C0 | 3 = C3, then 80 | 0x31 = B1.
inline std::string encode_utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

inline std::optional<std::uint8_t> hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

inline Color parse_color(const Where& w, std::string_view tok) {
    if ((tok.size() != 7 && tok.size() != 9) || tok[0] != '#')
        fail(w, "colour must be #RRGGBB or #RRGGBBAA, not " + quote(tok));
    // Alpha starts at 255, so the six-digit form is opaque.
    std::uint8_t v[4] = {0, 0, 0, 255};
    // k walks over digit pairs after the '#', and k / 2 picks the channel. Seven characters give k
    // = 0, 2, 4 and leave alpha alone; nine add k = 6. '#1A2B3C' yields 0x1A, 0x2B, 0x3C, 255.
    for (std::size_t k = 0; k + 1 < tok.size(); k += 2) {
        auto hi = hex_digit(tok[k + 1]);
        auto lo = hex_digit(tok[k + 2]);
        if (!hi || !lo) fail(w, "colour must be #RRGGBB or #RRGGBBAA, not " + quote(tok));
        v[k / 2] = static_cast<std::uint8_t>(*hi << 4 | *lo);
    }
    return Color{v[0], v[1], v[2], v[3]};
}

}  // namespace detail

// ---- Sprites ---------------------------------------------------------------------------

struct PaletteLine {
    Where where;
    char key = 0;          // a colour line: key -> color
    Color color;
    std::string use;       // or a 'use NAME' line
};

// A frame as written, not yet pixels. kind tells which fields matter: rows for Rows, source and
// swaps for Swap, source and times for Repeat. Rows keep their own places so that a bad pixel is
// reported on its own line.
struct FrameSource {
    enum class Kind { Rows, Swap, Repeat } kind = Kind::Rows;
    Where where;
    std::vector<std::pair<Where, std::string>> rows;
    int source = 0;
    std::vector<std::pair<char, char>> swaps;
    int times = 1;
};

// What parse_sprite_file gathers for one sprite before names and colours are resolved. The has_
// flags record that a line was given, since the zero defaults alone could not tell a missing bbox
// from one written as 0 0 0 0.
struct SpriteSource {
    std::string name;
    Where where;
    int width = 0, height = 0;
    bool has_size = false;
    bool origin_center = false;
    int origin_x = 0, origin_y = 0;
    int scale = 3;
    bool has_bbox = false;
    int bbox[4] = {0, 0, 0, 0};
    bool has_palette = false;
    std::vector<PaletteLine> palette;
    std::vector<FrameSource> frames;
};

struct NamedPalette {
    std::string name;
    Where where;
    std::vector<PaletteLine> colors;
};

// Collects the sprites and palettes of several files. It has to be filled completely before
// resolve_sprites runs, as a sprite may use a palette from a file read later.
struct SpriteSources {
    std::vector<SpriteSource> sprites;
    std::vector<NamedPalette> palettes;
};

// Reads one .spr file into `out`; palettes named by 'use' are resolved later, across files.
inline void parse_sprite_file(const std::string& file, std::string_view text, SpriteSources& out) {
    using namespace detail;
    const std::vector<std::string> lines = split_lines(text);
    // Top accepts only a new header, Sprite takes a sprite's keywords, Palette takes the lines
    // under its 'palette', and Colors those under a 'colors' header. A palette has no closing
    // word; the first line that is not part of it ends it.
    enum class State { Top, Sprite, Palette, Colors } state = State::Top;
    // sp and named point at the last element of their vectors. Another push_back may move those
    // elements, so the pointer is set again right after one. sp is null under a 'colors' header,
    // where the state keeps sprite keywords from being reached.
    SpriteSource* sp = nullptr;
    NamedPalette* named = nullptr;
    std::set<std::string> seen_keywords;  // per sprite, for the keywords that may appear once

    auto once = [&](const Where& w, const std::string& kw) {
        if (!seen_keywords.insert(kw).second) fail(w, quote(kw) + " given twice for sprite " + quote(sp->name));
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Where w{file, static_cast<int>(i + 1)};
        const std::string_view t = trim(lines[i]);
        // This runs before the palette test, so '#' at the start of a line is a comment there as
        // well and cannot serve as a palette character.
        if (is_blank_or_comment(t)) continue;
        std::vector<std::string_view> toks = split_ws(t);

        if (state == State::Palette || state == State::Colors) {
            const bool color_line = toks[0].size() == 1 && toks.size() >= 2 && toks[1][0] == '#';
            const bool use_line = state == State::Palette && toks[0] == "use";
            if (color_line) {
                // Starts at 2 because token 1 is the colour and itself begins with '#'.
                strip_comment(toks, 2);
                expect_count(w, toks, 2, "C #RRGGBB");
                const char key = toks[0][0];
                if (key == '.') fail(w, "'.' is always transparent and cannot be given a colour");
                // '=' is reserved because swaps are written A=B. The range 33 to 126 leaves out
                // spaces, control characters and the bytes of non-ASCII text, so one pixel is one
                // byte.
                if (key == '=' || static_cast<unsigned char>(key) < 33 || static_cast<unsigned char>(key) > 126)
                    fail(w, quote(toks[0]) + " cannot be a palette character (use a printable ASCII character other than '#', '=' and '.')");
                PaletteLine pl{w, key, parse_color(w, toks[1]), {}};
                (state == State::Palette ? sp->palette : named->colors).push_back(pl);
                continue;
            }
            // No keyword is one character long, so a single character here is taken for a broken
            // colour line and gets a clearer message than 'unknown keyword'.
            if (toks[0].size() == 1) fail(w, "expected a colour line 'C #RRGGBB'");
            if (use_line) {
                strip_comment(toks, 1);
                expect_count(w, toks, 2, "use PALETTE_NAME");
                // The key of 0 is a filler; the name in `use` marks the line. Its place in the
                // list matters, since palette indices are given out in list order.
                sp->palette.push_back(PaletteLine{w, 0, {}, std::string(toks[1])});
                continue;
            }
            if (state == State::Colors && toks[0] != "sprite" && toks[0] != "colors")
                fail(w, "expected a colour line 'C #RRGGBB' in palette " + quote(named->name));
            // Leaves the palette and lets the same line fall through to the keyword handling
            // below. From Colors only 'sprite' or 'colors' can get this far, so going to Top is
            // enough.
            state = state == State::Palette ? State::Sprite : State::Top;
        }

        strip_comment(toks, 1);
        const std::string_view kw = toks[0];
        if (kw == "sprite" || kw == "colors") {
            expect_count(w, toks, 2, std::string(kw) + " NAME");
            if (!is_identifier(toks[1]))
                fail(w, "name " + quote(toks[1]) + " may only use letters, digits and '_'");
            if (kw == "sprite") {
                out.sprites.push_back(SpriteSource{});
                sp = &out.sprites.back();
                sp->name = std::string(toks[1]);
                sp->where = w;
                named = nullptr;
                // Each sprite may give its one-time keywords afresh.
                seen_keywords.clear();
                state = State::Sprite;
            } else {
                out.palettes.push_back(NamedPalette{std::string(toks[1]), w, {}});
                named = &out.palettes.back();
                sp = nullptr;
                state = State::Colors;
            }
            continue;
        }
        if (state == State::Top)
            fail(w, "expected 'sprite NAME' or 'colors NAME', not " + quote(kw));

        if (kw == "size") {
            once(w, "size");
            expect_count(w, toks, 3, "size WIDTH HEIGHT");
            // Frames already read took their row count from the height, so a later change would
            // contradict them.
            if (!sp->frames.empty()) fail(w, "'size' must come before the frames");
            sp->width = parse_int(w, toks[1], "width", 1, 1024);
            sp->height = parse_int(w, toks[2], "height", 1, 1024);
            sp->has_size = true;
        } else if (kw == "origin") {
            once(w, "origin");
            if (toks.size() == 2 && toks[1] == "center") {
                sp->origin_center = true;
            } else {
                // The odd quotes close and reopen the ones expect_count adds, so the message
                // reads: expected 'origin X Y' or 'origin center'.
                expect_count(w, toks, 3, "origin X Y' or 'origin center");
                sp->origin_x = parse_int(w, toks[1], "origin x", -4096, 4096);
                sp->origin_y = parse_int(w, toks[2], "origin y", -4096, 4096);
            }
        } else if (kw == "scale") {
            once(w, "scale");
            expect_count(w, toks, 2, "scale N");
            sp->scale = parse_int(w, toks[1], "scale", 1, 64);
        } else if (kw == "bbox") {
            once(w, "bbox");
            expect_count(w, toks, 5, "bbox LEFT TOP RIGHT BOTTOM");
            for (int k = 0; k < 4; ++k) sp->bbox[k] = parse_int(w, toks[1 + k], "bbox edge", -4096, 4096);
            if (sp->bbox[0] > sp->bbox[2] || sp->bbox[1] > sp->bbox[3])
                fail(w, "bbox needs LEFT <= RIGHT and TOP <= BOTTOM (edges are inclusive)");
            sp->has_bbox = true;
        } else if (kw == "palette") {
            once(w, "palette");
            expect_count(w, toks, 1, "palette");
            if (!sp->frames.empty()) fail(w, "'palette' must come before the frames");
            sp->has_palette = true;
            state = State::Palette;
        } else if (kw == "frame") {
            // The height tells how many of the next lines are pixel rows, so without it a frame
            // could not be read at all.
            if (!sp->has_size) fail(w, "sprite " + quote(sp->name) + " needs 'size WIDTH HEIGHT' before its first frame");
            if (!sp->has_palette) fail(w, "sprite " + quote(sp->name) + " needs a 'palette' before its first frame");
            FrameSource fr;
            fr.where = w;
            if (toks.size() == 1) {
                fr.kind = FrameSource::Kind::Rows;
                // Takes exactly `height` lines straight after the header, with no look at comments
                // or keywords, so a row that spells a keyword is still a row. Indentation is
                // trimmed. Row width and characters are checked later in resolve_sprites, once the
                // palette is known.
                for (int r = 0; r < sp->height; ++r) {
                    const std::size_t j = i + 1 + static_cast<std::size_t>(r);
                    const Where rw{file, static_cast<int>(j + 1)};
                    if (j >= lines.size())
                        fail(Where{file, static_cast<int>(lines.size())},
                             "frame " + std::to_string(sp->frames.size()) + " of sprite " + quote(sp->name) +
                                 " ends after " + std::to_string(r) + " of its " + std::to_string(sp->height) + " rows");
                    const std::string_view row = trim(lines[j]);
                    // A blank line almost surely means that rows are missing. Stopping here blames
                    // the gap, and not whatever line would otherwise have been taken as a row.
                    if (row.empty())
                        fail(rw, "frame " + std::to_string(sp->frames.size()) + " of sprite " + quote(sp->name) +
                                     " has only " + std::to_string(r) + " of its " + std::to_string(sp->height) +
                                     " rows before this blank line");
                    fr.rows.emplace_back(rw, std::string(row));
                }
                // Skips the rows just read; the loop's own ++i then moves to the line after them.
                // With the header at index 4 and a height of 8, i becomes 12 and the next line
                // read is 13.
                i += static_cast<std::size_t>(sp->height);
            } else if (toks[1] == "swap") {
                fr.kind = FrameSource::Kind::Swap;
                if (toks.size() < 4) fail(w, "expected 'frame swap N A=B ...'");
                // Only a rough limit. Whether that frame exists is checked in resolve_sprites,
                // where repeats have been counted out.
                fr.source = parse_int(w, toks[2], "source frame", 0, 1 << 20);
                std::set<char> from;
                for (std::size_t k = 3; k < toks.size(); ++k) {
                    const std::string_view p = toks[k];
                    if (p.size() != 3 || p[1] != '=')
                        fail(w, "a swap is two palette characters joined by '=', like 'b=y', not " + quote(p));
                    // Two targets for one character would make the result depend on their order.
                    // Two characters may still share a target.
                    if (!from.insert(p[0]).second) fail(w, "'" + std::string(1, p[0]) + "' is swapped twice");
                    fr.swaps.emplace_back(p[0], p[2]);
                }
            } else if (toks[1] == "repeat") {
                fr.kind = FrameSource::Kind::Repeat;
                if (toks.size() == 3) {
                    fr.source = parse_int(w, toks[2], "source frame", 0, 1 << 20);
                } else if (toks.size() == 5 && toks[3] == "times") {
                    fr.source = parse_int(w, toks[2], "source frame", 0, 1 << 20);
                    fr.times = parse_int(w, toks[4], "repeat count", 1, 1024);
                } else {
                    fail(w, "expected 'frame repeat N' or 'frame repeat N times K'");
                }
            } else {
                fail(w, "expected 'frame', 'frame swap N A=B ...' or 'frame repeat N [times K]'");
            }
            sp->frames.push_back(std::move(fr));
        } else {
            fail(w, "unknown keyword " + quote(kw) + " in sprite " + quote(sp->name) +
                        " (expected size, origin, scale, bbox, palette or frame)");
        }
    }
}

// Builds the finished sprites from every file's sources; returns them sorted by name.
inline std::vector<SpriteData> resolve_sprites(const SpriteSources& src) {
    using namespace detail;
    // The maps hold pointers into src, which is const here and must stay alive for the whole call.
    // emplace leaves an earlier entry in place, so on a duplicate `it` gives the first definition
    // for the message.
    std::map<std::string, const NamedPalette*> palettes;
    for (const NamedPalette& p : src.palettes) {
        auto [it, fresh] = palettes.emplace(p.name, &p);
        if (!fresh) fail(p.where, "palette " + quote(p.name) + " is already defined at " + it->second->where.str());
    }
    std::map<std::string, const SpriteSource*> names;
    std::vector<SpriteData> out;
    for (const SpriteSource& s : src.sprites) {
        auto [it, fresh] = names.emplace(s.name, &s);
        if (!fresh) fail(s.where, "sprite " + quote(s.name) + " is already defined at " + it->second->where.str());
        if (s.frames.empty()) fail(s.where, "sprite " + quote(s.name) + " has no frames");

        SpriteData d;
        d.name = s.name;
        d.where = s.where;
        d.width = s.width;
        d.height = s.height;
        d.scale = s.scale;
        // Index 0 is reserved for transparency before any colour is added, and '.' is tied to it
        // just below. The bounding box search relies on 0 meaning an empty pixel.
        d.palette.push_back(Color{0, 0, 0, 0});
        std::map<char, std::pair<std::uint8_t, Where>> index{{'.', {0, s.where}}};
        // Gives the next free index to a character. A character may appear once per sprite,
        // counting its own lines and those brought in by 'use', so a sprite cannot override a
        // colour of a shared palette.
        auto add = [&](const PaletteLine& pl, const Where& w) {
            auto found = index.find(pl.key);
            if (found != index.end())
                fail(w, "palette character '" + std::string(1, pl.key) + "' of sprite " + quote(s.name) +
                            " is already given at " + found->second.second.str());
            // The transparent entry is one of the 256, which leaves 255 colours; one more would
            // not fit the byte-sized index.
            if (d.palette.size() >= 256) fail(w, "sprite " + quote(s.name) + " has more than 255 colours");
            index.emplace(pl.key, std::make_pair(static_cast<std::uint8_t>(d.palette.size()), w));
            d.palette.push_back(pl.color);
        };
        for (const PaletteLine& pl : s.palette) {
            if (pl.use.empty()) {
                add(pl, pl.where);
                continue;
            }
            auto p = palettes.find(pl.use);
            if (p == palettes.end()) fail(pl.where, "no palette named " + quote(pl.use) + " (define it with 'colors NAME')");
            // Shared palettes cannot contain 'use' lines, as the parser refuses them there, so one
            // level of expansion is enough. Errors point at the colour's own line in the shared
            // palette.
            for (const PaletteLine& c : p->second->colors) add(c, c.where);
        }
        auto lookup = [&](char c, const Where& w) -> std::uint8_t {
            auto f = index.find(c);
            if (f == index.end())
                fail(w, "'" + std::string(1, c) + "' is not in the palette of sprite " + quote(s.name));
            return f->second.first;
        };

        const std::size_t frame_px = static_cast<std::size_t>(s.width) * s.height;
        int frames = 0;
        // A frame may only copy one that is already built, which rules out cycles and reads past
        // the end of pixels. Numbers count from 0 and include expanded repeats: after two drawn
        // frames and 'frame repeat 0 times 3', frames 0 to 4 exist.
        auto need_source = [&](const FrameSource& f) {
            if (f.source >= frames)
                fail(f.where, "frame " + std::to_string(f.source) + " of sprite " + quote(s.name) +
                                  " does not exist yet (frames so far: " + std::to_string(frames) + ")");
        };
        for (const FrameSource& f : s.frames) {
            if (f.kind == FrameSource::Kind::Rows) {
                for (const auto& [rw, row] : f.rows) {
                    if (static_cast<int>(row.size()) != s.width)
                        fail(rw, "row has " + std::to_string(row.size()) + " pixels but sprite " + quote(s.name) +
                                     " is " + std::to_string(s.width) + " wide");
                    for (char c : row) d.pixels.push_back(lookup(c, rw));
                }
                ++frames;
            } else if (f.kind == FrameSource::Kind::Swap) {
                need_source(f);
                // Begins as the identity, so colours that no swap names stay as they are. The
                // table has one entry per palette index, which covers every pixel value.
                std::vector<std::uint8_t> map(d.palette.size());
                for (std::size_t k = 0; k < map.size(); ++k) map[k] = static_cast<std::uint8_t>(k);
                // Both sides are looked up in the palette and not in the changing table, so swaps
                // act all at once: 'b=y y=b' exchanges the two colours. Swapping from '.' fills
                // the transparent pixels, and swapping to '.' clears some.
                for (auto [a, b] : f.swaps) map[lookup(a, f.where)] = lookup(b, f.where);
                const std::size_t base = static_cast<std::size_t>(f.source) * frame_px;
                for (std::size_t k = 0; k < frame_px; ++k) d.pixels.push_back(map[d.pixels[base + k]]);
                ++frames;
            } else {
                need_source(f);
                const std::size_t base = static_cast<std::size_t>(f.source) * frame_px;
                for (int t = 0; t < f.times; ++t) {
                    // Reads by index on each turn because push_back may move the storage; a
                    // pointer or iterator kept to the source frame would go stale. The source lies
                    // wholly before the new frame, so it is not altered by the copying.
                    for (std::size_t k = 0; k < frame_px; ++k) d.pixels.push_back(d.pixels[base + k]);
                    ++frames;
                }
            }
            // Tested after each source line; a line adds at most 1024 frames, so the count cannot
            // run far past the limit first.
            if (frames > 4096) fail(f.where, "sprite " + quote(s.name) + " has more than 4096 frames");
        }
        d.frame_count = frames;

        if (s.origin_center) {
            // Whole-number halves: a width of 33 gives 16.
            d.origin_x = s.width / 2;
            d.origin_y = s.height / 2;
        } else {
            d.origin_x = s.origin_x;
            d.origin_y = s.origin_y;
        }

        if (s.has_bbox) {
            d.bbox_left = s.bbox[0];
            d.bbox_top = s.bbox[1];
            d.bbox_right = s.bbox[2];
            d.bbox_bottom = s.bbox[3];
        } else {
            // Starts inside out, so the first filled pixel sets all four edges. The box covers the
            // filled pixels of every frame together and so does not change while the sprite
            // animates. Filled means a palette index other than 0, whatever alpha that colour has.
            int l = s.width, t = s.height, r = -1, b = -1;
            for (int fr = 0; fr < frames; ++fr)
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x)
                        if (d.at(fr, x, y) != 0) {
                            l = std::min(l, x);
                            t = std::min(t, y);
                            r = std::max(r, x);
                            b = std::max(b, y);
                        }
            if (r < 0) {  // nothing opaque: the whole frame
                l = 0;
                t = 0;
                r = s.width - 1;
                b = s.height - 1;
            }
            d.bbox_left = l;
            d.bbox_top = t;
            d.bbox_right = r;
            d.bbox_bottom = b;
        }
        out.push_back(std::move(d));
    }
    std::sort(out.begin(), out.end(), [](const SpriteData& a, const SpriteData& b) { return a.name < b.name; });
    return out;
}

// ---- Fonts -----------------------------------------------------------------------------

struct FaceSource {
    std::string name;
    Where where;
    int height = 0;
    int spacing = 1;
    int line_height = 0;  // 0: height + 1
    std::string derive_from;
    bool derive_bold = false;
    Where derive_where;
    std::vector<GlyphData> glyphs;  // file order
};

// The character a 'glyph' line names: the character itself, 'space', or U+XXXX.
inline std::uint32_t parse_glyph_name(const Where& w, std::string_view tok) {
    using namespace detail;
    if (tok == "space") return 0x20;
    // Needs more than two characters, so 'U' alone still names the letter. The digits are plain
    // hexadecimal after the prefix, and surrogates are refused because they are not characters.
    if (tok.size() > 2 && (tok.substr(0, 2) == "U+" || tok.substr(0, 2) == "u+")) {
        std::uint32_t v = 0;
        auto [p, ec] = std::from_chars(tok.data() + 2, tok.data() + tok.size(), v, 16);
        if (ec != std::errc() || p != tok.data() + tok.size() || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            fail(w, quote(tok) + " is not a valid U+XXXX code point");
        return v;
    }
    std::size_t i = 0;
    auto cp = decode_utf8(tok, i);
    if (!cp) fail(w, "glyph name " + quote(tok) + " is not valid UTF-8");
    // decode_utf8 moved i past one character, so anything left means a longer name. A letter
    // followed by a separate combining accent is two code points and fails here.
    if (i != tok.size())
        fail(w, "a glyph is named by one character (or 'space', or U+XXXX), not " + quote(tok));
    return *cp;
}

inline FaceSource parse_font_file(const std::string& file, const std::string& name, std::string_view text) {
    using namespace detail;
    const std::vector<std::string> lines = split_lines(text);
    FaceSource f;
    f.name = name;
    f.where = Where{file, 0};
    std::set<std::string> seen;
    std::map<std::uint32_t, Where> glyph_at;
    // Settings must stand above the glyphs because the height decides how many lines each glyph
    // takes.
    auto once = [&](const Where& w, const std::string& kw) {
        if (!f.glyphs.empty()) fail(w, quote(kw) + " must come before the glyphs");
        if (!seen.insert(kw).second) fail(w, quote(kw) + " given twice");
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Where w{file, static_cast<int>(i + 1)};
        const std::string_view t = trim(lines[i]);
        if (is_blank_or_comment(t)) continue;
        std::vector<std::string_view> toks = split_ws(t);
        const std::string_view kw = toks[0];
        if (kw == "glyph") {
            strip_comment(toks, 2);  // 'glyph #' names the hash sign itself
            expect_count(w, toks, 2, "glyph C");
            if (f.height == 0) fail(w, "'height N' must come before the first glyph");
            GlyphData g;
            g.codepoint = parse_glyph_name(w, toks[1]);
            g.where = w;
            // Only glyphs drawn in this file are compared. Redrawing an inherited one is allowed
            // and replaces it.
            if (auto [it, fresh] = glyph_at.emplace(g.codepoint, w); !fresh)
                fail(w, "glyph " + quote(encode_utf8(g.codepoint)) + " is already drawn at " + it->second.str());
            // Takes the next `height` lines as they are. This matters because ink is '#': through
            // the normal path a row starting with ink would be skipped as a comment.
            for (int r = 0; r < f.height; ++r) {
                const std::size_t j = i + 1 + static_cast<std::size_t>(r);
                const Where rw{file, static_cast<int>(j + 1)};
                const std::string what = "glyph " + quote(encode_utf8(g.codepoint));
                if (j >= lines.size())
                    fail(Where{file, static_cast<int>(lines.size())},
                         what + " ends after " + std::to_string(r) + " of its " + std::to_string(f.height) + " rows");
                const std::string_view row = trim(lines[j]);
                if (row.empty())
                    fail(rw, what + " has only " + std::to_string(r) + " of its " + std::to_string(f.height) +
                                 " rows before this blank line");
                // The first row sets the width, and the rest must match it so that bits can be
                // indexed as y * width + x.
                if (r == 0) g.width = static_cast<int>(row.size());
                if (static_cast<int>(row.size()) != g.width)
                    fail(rw, what + ": row is " + std::to_string(row.size()) + " wide, its first row is " +
                                 std::to_string(g.width));
                for (char c : row) {
                    if (c != '#' && c != '.')
                        fail(rw, what + ": rows use '#' for ink and '.' for empty, not '" + std::string(1, c) + "'");
                    g.bits.push_back(c == '#' ? 1 : 0);
                }
            }
            // Skips the rows read above; the loop's ++i steps to the line after them.
            i += static_cast<std::size_t>(f.height);
            f.glyphs.push_back(std::move(g));
            continue;
        }
        strip_comment(toks, 1);
        if (kw == "height") {
            once(w, "height");
            expect_count(w, toks, 2, "height N");
            f.height = parse_int(w, toks[1], "height", 1, 256);
        } else if (kw == "spacing") {
            once(w, "spacing");
            expect_count(w, toks, 2, "spacing N");
            f.spacing = parse_int(w, toks[1], "spacing", 0, 64);
        } else if (kw == "line_height") {
            once(w, "line_height");
            expect_count(w, toks, 2, "line_height N");
            f.line_height = parse_int(w, toks[1], "line_height", 1, 512);
        } else if (kw == "derive") {
            once(w, "derive");
            if (toks.size() == 3 && toks[2] == "bold") {
                f.derive_bold = true;
            } else {
                expect_count(w, toks, 2, "derive FACE' or 'derive FACE bold");
            }
            f.derive_from = std::string(toks[1]);
            f.derive_where = w;
        } else {
            fail(w, "unknown keyword " + quote(kw) + " (expected height, spacing, line_height, derive or glyph)");
        }
    }
    if (f.height == 0) fail(Where{file, 0}, "face has no 'height N' line");
    if (f.glyphs.empty() && f.derive_from.empty()) fail(Where{file, 0}, "face has no glyphs");
    if (f.line_height == 0) f.line_height = f.height + 1;
    return f;
}

// Thickens every vertical stroke by one pixel to the right: the classic pixel-font bold.
inline GlyphData embolden(const GlyphData& g, int height) {
    GlyphData b;
    b.codepoint = g.codepoint;
    b.where = g.where;
    // One column wider, so the thickened right edge has room.
    b.width = g.width + 1;
    b.bits.assign(static_cast<std::size_t>(b.width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < b.width; ++x) {
            // A pixel gets ink if it or its left neighbour had ink. The bounds tests matter at
            // both ends: x equal to g.width has only a left neighbour, and x = 0 has none. The row
            // '#.#.' becomes '#####' with its last column empty: '####.'.
            const bool here = x < g.width && g.bits[static_cast<std::size_t>(y) * g.width + x];
            const bool left = x > 0 && g.bits[static_cast<std::size_t>(y) * g.width + x - 1];
            b.bits[static_cast<std::size_t>(y) * b.width + x] = (here || left) ? 1 : 0;
        }
    return b;
}

// Resolves 'derive' chains; returns the faces sorted by name.
inline std::vector<FaceData> resolve_faces(const std::vector<FaceSource>& src) {
    using namespace detail;
    std::map<std::string, const FaceSource*> by_name;
    for (const FaceSource& f : src) {
        auto [it, fresh] = by_name.emplace(f.name, &f);
        if (!fresh) fail(f.where, "face " + quote(f.name) + " is already defined in " + it->second->where.str());
    }
    std::map<std::string, FaceData> done;
    std::set<std::string> busy;
    // Builds a face after its base, by recursion, and keeps the result in `done`, so a face shared
    // by several others is built once whatever order the files come in. It is a std::function
    // because a plain lambda cannot call itself by name. The returned reference stays valid, as
    // std::map does not move its elements.
    std::function<const FaceData&(const FaceSource&)> build = [&](const FaceSource& f) -> const FaceData& {
        if (auto d = done.find(f.name); d != done.end()) return d->second;
        // A name is busy while its base is being built, so meeting it again means a loop. With A
        // from B and B from A, building A leads to B and back to A, which is reported at A's
        // 'derive' line.
        if (!busy.insert(f.name).second) fail(f.derive_where, "face " + quote(f.name) + " derives from itself");
        FaceData out;
        out.name = f.name;
        out.where = f.where;
        out.height = f.height;
        out.spacing = f.spacing;
        // Spacing and line height come from the face's own file or its defaults; they are not
        // inherited from the base.
        out.line_height = f.line_height;
        std::map<std::uint32_t, GlyphData> glyphs;
        if (!f.derive_from.empty()) {
            auto base = by_name.find(f.derive_from);
            if (base == by_name.end()) fail(f.derive_where, "no face named " + quote(f.derive_from));
            const FaceData& b = build(*base->second);
            // Copied bitmaps have no height of their own, so mixing heights would make them be
            // read with the wrong row count.
            if (b.height != f.height)
                fail(f.derive_where, "face " + quote(f.name) + " is " + std::to_string(f.height) + " high but " +
                                         quote(b.name) + " is " + std::to_string(b.height));
            // Inherited glyphs go in first and the file's own drawings overwrite them below, so a
            // derived face can redraw single characters. Those redrawn glyphs are not thickened,
            // even with 'bold'.
            for (const GlyphData& g : b.glyphs) glyphs[g.codepoint] = f.derive_bold ? embolden(g, f.height) : g;
        }
        for (const GlyphData& g : f.glyphs) glyphs[g.codepoint] = g;
        // The map is walked in code point order, which gives the sorted list that FaceData::find
        // needs.
        for (auto& [cp, g] : glyphs) out.glyphs.push_back(std::move(g));
        // Cleared only when the face is complete. A later request is answered from `done` before
        // the busy test.
        busy.erase(f.name);
        return done.emplace(f.name, std::move(out)).first->second;
    };
    std::vector<FaceData> out;
    for (const FaceSource& f : src) build(f);
    for (auto& [name, face] : done) out.push_back(std::move(face));
    return out;  // std::map order is name order
}

// One role per line, four words. The face name is taken on trust here and checked in check_roles,
// so this can run without any faces loaded.
inline std::vector<RoleData> parse_roles(const std::string& file, std::string_view text) {
    using namespace detail;
    std::vector<RoleData> roles;
    std::map<std::string, Where> seen;
    const std::vector<std::string> lines = split_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Where w{file, static_cast<int>(i + 1)};
        const std::string_view t = trim(lines[i]);
        if (is_blank_or_comment(t)) continue;
        std::vector<std::string_view> toks = split_ws(t);
        strip_comment(toks, 1);
        expect_count(w, toks, 4, "ROLE FACE SCALE shadow|plain");
        if (!is_identifier(toks[0])) fail(w, "role name " + quote(toks[0]) + " may only use letters, digits and '_'");
        RoleData r;
        r.name = std::string(toks[0]);
        r.where = w;
        r.face = std::string(toks[1]);
        r.scale = parse_int(w, toks[2], "scale", 1, 64);
        if (toks[3] == "shadow") {
            r.shadow = true;
        } else if (toks[3] != "plain") {
            fail(w, "the last word must be 'shadow' or 'plain', not " + quote(toks[3]));
        }
        if (auto [it, fresh] = seen.emplace(r.name, w); !fresh)
            fail(w, "role " + quote(r.name) + " is already given at " + it->second.str());
        roles.push_back(std::move(r));
    }
    std::sort(roles.begin(), roles.end(), [](const RoleData& a, const RoleData& b) { return a.name < b.name; });
    return roles;
}

// Checks both directions: each role must name an existing face, and each required role must be
// present. Roles beyond the required ones are allowed. It needs the resolved faces, so it runs
// after resolve_faces.
inline void check_roles(const std::string& file, const std::vector<RoleData>& roles, const std::vector<FaceData>& faces) {
    for (const RoleData& r : roles) {
        const bool known = std::any_of(faces.begin(), faces.end(), [&](const FaceData& f) { return f.name == r.face; });
        if (!known) fail(r.where, "no face named " + detail::quote(r.face) + " (faces are the .fnt files)");
    }
    for (const std::string& need : required_roles()) {
        const bool have = std::any_of(roles.begin(), roles.end(), [&](const RoleData& r) { return r.name == need; });
        if (!have) fail(Where{file, 0}, "role " + detail::quote(need) + " is missing");
    }
}

// ---- Paths, scenes, sounds -------------------------------------------------------------

inline PathData parse_path(const std::string& file, const std::string& name, std::string_view text) {
    using namespace detail;
    PathData p;
    p.name = name;
    p.where = Where{file, 0};
    std::set<std::string> seen;
    const std::vector<std::string> lines = split_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Where w{file, static_cast<int>(i + 1)};
        const std::string_view t = trim(lines[i]);
        if (is_blank_or_comment(t)) continue;
        std::vector<std::string_view> toks = split_ws(t);
        strip_comment(toks, 1);
        const std::string_view kw = toks[0];
        if (kw == "closed" || kw == "smooth") {
            expect_count(w, toks, 2, std::string(kw) + " yes|no");
            if (!seen.insert(std::string(kw)).second) fail(w, quote(kw) + " given twice");
            (kw == "closed" ? p.closed : p.smooth) = parse_yes_no(w, toks[1], kw);
        } else if (kw == "point") {
            expect_count(w, toks, 3, "point X Y");
            p.points.emplace_back(parse_float(w, toks[1], "x"), parse_float(w, toks[2], "y"));
        } else {
            fail(w, "unknown keyword " + quote(kw) + " (expected closed, smooth or point)");
        }
    }
    if (p.points.size() < 2) fail(Where{file, 0}, "a path needs at least two points");
    return p;
}

// Builds one room from its 'size' and 'place' lines. 'size' may stand before or after the
// placements, as they are not checked against it.
inline SceneData parse_scene(const std::string& file, const std::string& name, std::string_view text) {
    using namespace detail;
    SceneData s;
    s.name = name;
    s.where = Where{file, 0};
    bool sized = false;
    const std::vector<std::string> lines = split_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Where w{file, static_cast<int>(i + 1)};
        const std::string_view t = trim(lines[i]);
        if (is_blank_or_comment(t)) continue;
        std::vector<std::string_view> toks = split_ws(t);
        strip_comment(toks, 1);
        const std::string_view kw = toks[0];
        if (kw == "size") {
            expect_count(w, toks, 3, "size WIDTH HEIGHT");
            if (sized) fail(w, "'size' given twice");
            s.width = parse_int(w, toks[1], "width", 1, 1 << 20);
            s.height = parse_int(w, toks[2], "height", 1, 1 << 20);
            sized = true;
        } else if (kw == "place") {
            // Scale is given for both axes or not at all: 4 words leave it at 1 by 1, 6 words set
            // both, and 5 are refused.
            if (toks.size() != 4 && toks.size() != 6) fail(w, "expected 'place KIND X Y [SCALE_X SCALE_Y]'");
            // Only the spelling of the kind is checked here, not whether something of that kind
            // exists.
            if (!is_identifier(toks[1])) fail(w, "kind " + quote(toks[1]) + " may only use letters, digits and '_'");
            PlacementData pl;
            pl.kind = std::string(toks[1]);
            pl.x = parse_float(w, toks[2], "x");
            pl.y = parse_float(w, toks[3], "y");
            if (toks.size() == 6) {
                pl.scale_x = parse_float(w, toks[4], "scale x");
                pl.scale_y = parse_float(w, toks[5], "scale y");
            }
            // Appended in file order, and sorting scenes by name later does not touch this list;
            // the order decides which instance is created first.
            s.placements.push_back(std::move(pl));
        } else {
            fail(w, "unknown keyword " + quote(kw) + " (expected size or place)");
        }
    }
    return s;
}

inline SoundData parse_sound(const std::string& file, const std::string& name, std::string_view text) {
    using namespace detail;
    SoundData s;
    s.name = name;
    s.where = Where{file, 0};
    std::map<std::string, Where> seen;
    const std::vector<std::string> lines = split_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Where w{file, static_cast<int>(i + 1)};
        std::string_view t = trim(lines[i]);
        if (is_blank_or_comment(t)) continue;
        // Values are numbers, so a '#' cannot be part of one and may end the line without a space
        // before it: 'gain = 0.5# soft' gives 0.5. The second trim drops the space left before the
        // sign.
        if (auto hash = t.find('#'); hash != std::string_view::npos) t = trim(t.substr(0, hash));
        const std::size_t eq = t.find('=');
        if (eq == std::string_view::npos) fail(w, "expected 'key = value'");
        const std::string_view key = trim(t.substr(0, eq));
        const std::string_view value = trim(t.substr(eq + 1));
        // Also catches a line such as '= 5', where the key is empty.
        if (!is_identifier(key)) fail(w, "key " + quote(key) + " may only use letters, digits and '_'");
        if (value.empty()) fail(w, "key " + quote(key) + " has no value");
        const float v = parse_float(w, value, "value of " + quote(key));
        if (auto [it, fresh] = seen.emplace(std::string(key), w); !fresh)
            fail(w, "key " + quote(key) + " is already set at " + it->second.str());
        s.params.emplace_back(std::string(key), v);
    }
    return s;
}

// A text is taken as it is, but it must be UTF-8 without NUL bytes: code reads it as text,
// and a stray byte would show as a broken glyph far from where it was typed.
inline TextData parse_text(const std::string& file, const std::string& name, std::string_view text) {
    TextData t;
    t.name = name;
    t.where = Where{file, 0};
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const Where w{file, line};
        if (c == 0) fail(w, "a NUL byte in the text");
        // The length follows from the top bits of the lead byte: 0xC3 >> 5 is 6, so two bytes. A
        // result of 0 means that the byte cannot start a character. It is tested before the step
        // below, which would otherwise stand still.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size()) fail(w, "the text is not UTF-8");
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) fail(w, "the text is not UTF-8");
        if (c == '\n') ++line;
        i += n;
    }
    t.body = std::string(text);
    return t;
}

// ---- The whole folder ------------------------------------------------------------------

inline std::string read_text_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw Error(p.generic_string(), 0, "cannot be read");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Files of one folder of assets/, recursively, in a fixed (sorted) order so the output never
// depends on the order the file system lists them in. Notes (*.md), hidden files and editor
// backups are skipped; anything else must have the folder's extension.
inline std::vector<std::filesystem::path> list_sources(const std::filesystem::path& dir, std::string_view ext,
                                                       const std::set<std::string>& extra_names = {}) {
    namespace fs = std::filesystem;
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing folder counts as an empty one, so a small test tree need not have them all.
    if (!fs::exists(dir, ec)) return out;
    for (fs::recursive_directory_iterator it(dir, ec), end; it != end; it.increment(ec)) {
        if (ec) throw Error(dir.generic_string(), 0, "cannot be listed: " + ec.message());
        const fs::path& p = it->path();
        const std::string fname = p.filename().string();
        if (fname.empty() || fname[0] == '.' || fname.back() == '~') {
            // Skipping a hidden folder's own entry would not keep the walk out of it; this does.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        if (p.extension() == ".md" || extra_names.count(fname)) continue;
        // A misspelt extension becomes an error here and not an asset that is quietly left out.
        if (p.extension() != ext)
            throw Error(p.generic_string(), 0,
                        "unexpected file here (this folder holds *" + std::string(ext) + " files)");
        out.push_back(p);
    }
    // Compares the generic form, with '/' on every platform, so the order does not change with the
    // separator.
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });
    return out;
}

// The name drops both the subfolder and the extension, so 'a/x.path' and 'b/x.path' are both x.
// That clash is what the duplicate checks after loading catch.
inline std::string name_from_stem(const std::filesystem::path& p) {
    const std::string stem = p.stem().string();
    if (!detail::is_identifier(stem))
        throw Error(p.generic_string(), 0, "file name " + detail::quote(stem) + " is used as a name: letters, digits and '_' only");
    return stem;
}

template <class T>
void sort_unique_by_name(std::vector<T>& v, std::string_view what) {
    // Sorting puts equal names side by side, so comparing neighbours is enough to find duplicates,
    // and it leaves the table in the order the bundle promises.
    std::sort(v.begin(), v.end(), [](const T& a, const T& b) { return a.name < b.name; });
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i].name == v[i - 1].name)
            fail(v[i].where, std::string(what) + " " + detail::quote(v[i].name) + " is also defined in " +
                                 v[i - 1].where.str());
}

// Runs the whole reading: check the top of the tree, then read each folder, resolve and sort. The
// first problem throws, so a caller gets a complete bundle or none.
inline Bundle load_assets(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) throw Error(root.generic_string(), 0, "is not a folder");

    static const std::set<std::string> kFolders{"sprites", "fonts", "paths", "scenes", "sounds", "texts"};
    for (fs::directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
        const std::string fname = it->path().filename().string();
        if (fname.empty() || fname[0] == '.' || fname.back() == '~') continue;
        // Stops a misspelt folder name from passing as a missing folder, which list_sources would
        // treat as empty.
        if (it->is_directory() && !kFolders.count(fname))
            throw Error(it->path().generic_string(), 0,
                        "unexpected folder (assets/ holds sprites, fonts, paths, scenes, sounds and texts)");
        if (it->is_regular_file() && it->path().extension() != ".md")
            throw Error(it->path().generic_string(), 0, "unexpected file (only notes, *.md, sit at the top of assets/)");
    }

    Bundle b;
    SpriteSources sprites;
    for (const fs::path& p : list_sources(root / "sprites", ".spr"))
        parse_sprite_file(p.generic_string(), read_text_file(p), sprites);
    // Called once, after the last .spr file. Sprite names come from their 'sprite' lines, so one
    // file may hold several and its own name does not matter.
    b.sprites = resolve_sprites(sprites);

    std::vector<FaceSource> faces;
    // roles.txt shares this folder but is no face, so it is exempted here and read separately
    // below.
    for (const fs::path& p : list_sources(root / "fonts", ".fnt", {"roles.txt"}))
        faces.push_back(parse_font_file(p.generic_string(), name_from_stem(p), read_text_file(p)));
    b.faces = resolve_faces(faces);
    const fs::path roles = root / "fonts" / "roles.txt";
    if (!fs::is_regular_file(roles, ec))
        throw Error(roles.generic_string(), 0, "is missing (it maps the font roles to faces)");
    b.roles = parse_roles(roles.generic_string(), read_text_file(roles));
    // Needs both tables finished: the faces with their derivations resolved, and the roles parsed.
    check_roles(roles.generic_string(), b.roles, b.faces);

    for (const fs::path& p : list_sources(root / "paths", ".path"))
        b.paths.push_back(parse_path(p.generic_string(), name_from_stem(p), read_text_file(p)));
    // Sprites, faces and roles were sorted and checked for duplicates by their own functions; the
    // tables filled straight from files get it here.
    sort_unique_by_name(b.paths, "path");
    for (const fs::path& p : list_sources(root / "scenes", ".scene"))
        b.scenes.push_back(parse_scene(p.generic_string(), name_from_stem(p), read_text_file(p)));
    sort_unique_by_name(b.scenes, "scene");
    for (const fs::path& p : list_sources(root / "sounds", ".snd"))
        b.sounds.push_back(parse_sound(p.generic_string(), name_from_stem(p), read_text_file(p)));
    sort_unique_by_name(b.sounds, "sound");
    for (const fs::path& p : list_sources(root / "texts", ".txt"))
        b.texts.push_back(parse_text(p.generic_string(), name_from_stem(p), read_text_file(p)));
    sort_unique_by_name(b.texts, "text");
    return b;
}

}  // namespace orb::assetc
