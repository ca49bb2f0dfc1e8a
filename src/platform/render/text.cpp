#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/assets/misses.hpp"
#include "platform/render/canvas.hpp"
#include "platform/render/pixels.hpp"
#include "platform/render/text_layout.hpp"

namespace orb::render {
using namespace detail;
namespace {

// A text shadow: a near-black navy that sits well on the night sky, a little see-through so
// it darkens stars and blocks behind the text instead of punching holes in them.
constexpr std::uint8_t kShadowR = 0x00, kShadowG = 0x06, kShadowB = 0x14;
constexpr int kShadowAlpha = 178;  // of 255

// Strict UTF-8: overlong forms, surrogates and values past U+10FFFF are refused. A bad byte
// is skipped on its own, so one broken character never swallows the valid text after it.
bool next_codepoint(std::string_view s, std::size_t& i, std::uint32_t& cp) {
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            cp = b0;
            ++i;
            return true;
        }
        int len = 0;
        std::uint32_t min = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2, min = 0x80, cp = b0 & 0x1Fu;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3, min = 0x800, cp = b0 & 0x0Fu;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4, min = 0x10000, cp = b0 & 0x07u;
        }
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = cp << 6 | (b & 0x3Fu);
        }
        if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            i += len;
            return true;
        }
        ++i;
    }
    return false;
}

bool is_break(char ch) { return ch == '#' || ch == '\n'; }

// One step of the pen: a glyph to draw (or none, for a blank space) and the advance in art
// pixels including the face's spacing.
struct PenStep {
    const assets::Glyph* glyph;
    int advance;
};

bool resolve(const assets::Face& face, std::uint32_t cp, PenStep& out) {
    if (cp < 0x20 || cp == 0x7F) return false;  // stray control characters ('\r', '\t'...)
    if (const assets::Glyph* g = assets::find_glyph(face, cp)) {
        out = {g, std::max(g->width, 0) + face.spacing};
        return true;
    }
    if (cp == ' ') {
        out = {nullptr, std::max(1, face.height / 2) + face.spacing};
        return true;
    }
    if (const assets::Glyph* g = assets::find_glyph(face, '?')) {
        out = {g, std::max(g->width, 0) + face.spacing};
        return true;
    }
    return false;
}

// Calls f(step) for each step of the pen along one line (no break characters inside).
template <class F>
void for_each_step(const assets::Face& face, std::string_view line, F&& f) {
    std::size_t i = 0;
    std::uint32_t cp = 0;
    PenStep step{};
    while (next_codepoint(line, i, cp))
        if (resolve(face, cp, step)) f(step);
}

// Width in canvas units of one line (no break characters inside).
int line_width(const assets::FontRole& role, std::string_view line) {
    int art = 0;
    bool any = false;
    for_each_step(*role.face, line, [&](const PenStep& step) {
        art += step.advance;
        any = true;
    });
    if (any) art -= role.face->spacing;
    return std::max(art, 0) * role.scale;
}

// Calls f(line, index) for every line, splitting at both break characters. The breaks are
// ASCII, so splitting bytes never cuts a multi-byte character.
template <typename F>
int for_each_line(std::string_view text, F&& f) {
    int index = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || is_break(text[i])) {
            f(text.substr(start, i - start), index++);
            start = i + 1;
        }
    }
    return index;
}

bool usable(const assets::FontRole& role) {
    return role.face != nullptr && role.scale > 0 && role.face->height > 0 &&
           (role.face->glyph_count == 0 || role.face->glyphs != nullptr);
}

using TextLayout = Canvas::TextLayout;

// A glyph's rows of ink as runs; a run that the next rows repeat (a stroke going down)
// becomes one taller block. A glyph's cells never overlap, so the order within it is free.
void lay_glyph(TextLayout& out, const assets::Face& face, const assets::Glyph& g, long long pen,
               int scale) {
    if (g.width <= 0 || face.bitmap == nullptr) return;
    const std::uint8_t* bits = face.bitmap + g.offset;
    // The runs that reach down to the row above, left to right, and those reaching this one.
    constexpr int kOpen = 32;
    std::size_t open[kOpen], reach[kOpen];
    int opened = 0;
    for (int r = 0; r < face.height; ++r) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(r) * g.width;
        int reached = 0, k = 0;
        for (int c = 0; c < g.width;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int run = c;
            while (c < g.width && row[c]) ++c;
            const long long x0 = pen + static_cast<long long>(run) * scale;
            const long long x1 = pen + static_cast<long long>(c) * scale;
            while (k < opened && out.runs[open[k]].x0 < x0) ++k;
            std::size_t at;
            if (k < opened && out.runs[open[k]].x0 == x0 && out.runs[open[k]].x1 == x1) {
                at = open[k];
                ++out.runs[at].rows;
            } else {
                at = out.runs.size();
                out.runs.push_back({x0, x1, static_cast<long long>(r) * scale, 1});
            }
            if (reached < kOpen) reach[reached++] = at;
        }
        std::copy(reach, reach + reached, open);
        opened = reached;
    }
}

void lay_out(TextLayout& out, const assets::FontRole& role, std::string_view text) {
    out.lines.clear();
    out.runs.clear();
    out.ink_y0 = std::numeric_limits<long long>::max();
    out.ink_y1 = std::numeric_limits<long long>::min();
    const assets::Face& face = *role.face;
    for_each_line(text, [&](std::string_view line, int) {
        const std::size_t first = out.runs.size();
        long long pen = 0;
        int art = 0;
        bool any = false;
        for_each_step(face, line, [&](const PenStep& step) {
            if (step.glyph) lay_glyph(out, face, *step.glyph, pen, role.scale);
            pen += static_cast<long long>(step.advance) * role.scale;
            art += step.advance;
            any = true;
        });
        if (any) art -= face.spacing;
        // The ink's own extent: a face with negative spacing may reach past the width.
        long long ink_x0 = std::numeric_limits<long long>::max();
        long long ink_x1 = std::numeric_limits<long long>::min();
        for (std::size_t i = first; i < out.runs.size(); ++i) {
            const TextLayout::Run& run = out.runs[i];
            ink_x0 = std::min(ink_x0, run.x0);
            ink_x1 = std::max(ink_x1, run.x1);
            out.ink_y0 = std::min(out.ink_y0, run.y);
            out.ink_y1 = std::max(out.ink_y1, run.y + run.rows * role.scale);
        }
        out.lines.push_back({std::max(art, 0) * role.scale, first, out.runs.size() - first, ink_x0, ink_x1});
    });
}

// Gives the box of the layout's ink where it was laid down.
Rect draw_text_pass(std::uint32_t* px, const assets::FontRole& role, const TextLayout& layout,
                    double x, long long top, Align align, const Ink& ink) {
    const assets::Face& face = *role.face;
    const long long line_step = static_cast<long long>(face.line_height) * role.scale;
    const long long cell = static_cast<long long>(face.height) * role.scale;
    const SpanInk ready(ink);
    Rect box;
    for (std::size_t index = 0; index < layout.lines.size(); ++index) {
        const TextLayout::Line& line = layout.lines[index];
        const long long y = top + static_cast<long long>(index) * line_step;
        if (y >= kH || y + cell <= 0 || line.count == 0) continue;
        long long pen = 0;
        switch (align) {
            case Align::Left:
                pen = round_px(x);
                break;
            case Align::Center:
                pen = round_px(x - line.width * 0.5);
                break;
            case Align::Right:
                pen = round_px(x) - line.width;
                break;
        }
        box = joined(box, Rect{pen + line.ink_x0, y + layout.ink_y0, pen + line.ink_x1, y + layout.ink_y1});
        const TextLayout::Run* run = layout.runs.data() + line.first;
        for (std::size_t k = 0; k < line.count; ++k, ++run) {
            const long long y0 = y + run->y;
            fill_block(px, pen + run->x0, y0, pen + run->x1, y0 + run->rows * role.scale, ready);
        }
    }
    return box;
}

}  // namespace

void Canvas::draw_text(std::string_view font_role, float x, float y, std::string_view utf8,
                       Align align, Color color, float alpha) {
    if (const assets::FontRole* role = assets::use_font(font_role))
        draw_text(*role, x, y, utf8, align, color, alpha);
}

TextSize Canvas::measure_text(std::string_view font_role, std::string_view utf8) {
    if (const assets::FontRole* role = assets::use_font(font_role)) return measure_text(*role, utf8);
    return {};
}

void Canvas::draw_text(const assets::FontRole& role, float x, float y, std::string_view utf8,
                       Align align, Color color, float alpha) {
    const TextPass pass{x, y, color, alpha};
    draw_text(role, std::span<const TextPass>(&pass, 1), utf8, align);
}

const Canvas::TextLayout& Canvas::layout_for(const assets::FontRole& role, std::string_view utf8) {
    bool fixed = false;
    for (const assets::FontRole& r : assets::all_fonts()) fixed = fixed || r.face == role.face;
    if (!fixed) {
        // Not one of the compiled-in faces, whose glyphs never change: laid out afresh, in a
        // layout of its own, so that it pushes none of the game's texts out.
        if (!loose_text_) loose_text_ = std::make_unique<TextLayout>();
        lay_out(*loose_text_, role, utf8);
        loose_text_->face = nullptr;
        loose_text_->scale = role.scale;
        return *loose_text_;
    }
    // FNV-1a over the text, the face and the scale picks the set the text may sit in; in it
    // the text itself, else the way asked for least recently makes room.
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const char ch : utf8) mix(static_cast<unsigned char>(ch));
    mix(reinterpret_cast<std::uintptr_t>(role.face));
    mix(static_cast<std::uint64_t>(role.scale));
    const std::size_t sets = texts_.size() / kTextWays;
    std::unique_ptr<TextLayout>* const set = texts_.data() + static_cast<std::size_t>(h >> 32) % sets * kTextWays;
    ++text_clock_;
    std::unique_ptr<TextLayout>* slot = set;
    for (std::size_t w = 0; w < kTextWays; ++w) {
        TextLayout* const c = set[w].get();
        if (c && c->face == role.face && c->scale == role.scale && c->text == utf8) {
            c->used = text_clock_;
            return *c;
        }
        if (!c || (*slot && c->used < (*slot)->used)) slot = set + w;
    }
    if (!*slot) *slot = std::make_unique<TextLayout>();
    TextLayout& t = **slot;
    t.used = text_clock_;
    lay_out(t, role, utf8);
    t.face = role.face;
    t.scale = role.scale;
    t.text.assign(utf8);
    return t;
}

void Canvas::draw_text(const assets::FontRole& role, std::span<const TextPass> passes,
                       std::string_view utf8, Align align) {
    if (!usable(role) || utf8.empty()) return;
    const TextLayout* layout = nullptr;
    Rect box;  // of every pass, noted once
    for (const TextPass& t : passes) {
        if (std::isnan(t.x) || std::isnan(t.y)) continue;
        const int a = mul255(t.color.a, alpha255(t.alpha));
        if (a == 0) continue;
        if (!layout) layout = &layout_for(role, utf8);
        const long long top = round_px(t.y);
        if (role.shadow) {
            // One art pixel down and right.
            const Ink shadow{pack(kShadowR, kShadowG, kShadowB, 255),
                             weight_of(mul255(a, kShadowAlpha))};
            box = joined(box, draw_text_pass(px_.data(), role, *layout, static_cast<double>(t.x) + role.scale,
                                             top + role.scale, align, shadow));
        }
        box = joined(box, draw_text_pass(px_.data(), role, *layout, t.x, top, align,
                                         Ink{pack(t.color.r, t.color.g, t.color.b, 255), weight_of(a)}));
    }
    drawn_.add(box.x0, box.y0, box.x1, box.y1);
}

TextSize Canvas::measure_text(const assets::FontRole& role, std::string_view utf8) {
    if (!usable(role) || utf8.empty()) return {};
    int widest = 0;
    const int lines = for_each_line(utf8, [&](std::string_view line, int) {
        widest = std::max(widest, line_width(role, line));
    });
    const int height = ((lines - 1) * role.face->line_height + role.face->height) * role.scale;
    return TextSize{widest, std::max(height, 0)};
}

}  // namespace orb::render
