#include "platform/render/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/render/art.hpp"
#include "platform/render/text_layout.hpp"
#include "platform/render/turn_keep.hpp"
#include "platform/render/turned.hpp"
#include "platform/render/wide_rows.hpp"

// The canvas's drawing is spread over this folder: pixels.hpp (inks, blends, spans), art.hpp
// (a frame of art as a draw sees it), axis.cpp (unturned art), turned.hpp/.cpp (turned art),
// turn_keep.hpp/.cpp (turned pictures kept for reuse), wide_rows.hpp/.cpp (AVX2 rows),
// outline.cpp (outlined sprites) and text.cpp; here are the canvas itself, its clear, and a
// sprite draw made ready and sent down one of those paths.

namespace orb::render {
using namespace detail;

bool Canvas::use_wide_vectors([[maybe_unused]] bool on) {
#ifdef ORB_CANVAS_AVX2
    wide_allowed.store(on, std::memory_order_relaxed);
    return avx2_on_board();
#else
    return false;
#endif
}

Canvas::Canvas() : px_(static_cast<std::size_t>(kWidth) * kHeight, pack(0, 0, 0, 255)) {}
Canvas::~Canvas() = default;
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;
Canvas::Canvas(const Canvas& o) : px_(o.px_) {}
Canvas& Canvas::operator=(const Canvas& o) {
    px_ = o.px_;
    drawn_.forget();  // what was drawn here says nothing of the pixels taken over
    return *this;
}

namespace {

// In the browser a fill stores at most 16 bytes an instruction, while a copy (memory.copy,
// with bulk memory) is the host's own memmove: there the clear is quicker laying rows down as
// copies of one row in the colour. Without bulk memory (the plain web build) a long copy is a
// call out to the page's script, so that build keeps the fill. Natively the string store and
// the 32-byte stores of refill_avx2 are quicker than copies, so they stay.
#if defined(__EMSCRIPTEN__) && defined(__wasm_bulk_memory__)
constexpr bool kFillByCopy = true;
#else
constexpr bool kFillByCopy = false;
#endif

// `row` holds kW pixels in the colour, for kFillByCopy.
void refill(std::uint32_t* px, int x0, int y0, int x1, int y1, std::uint32_t color,
            const std::uint32_t* row) {
    const auto n = static_cast<std::size_t>(x1 - x0);
    if constexpr (kFillByCopy) {
        for (int y = y0; y < y1; ++y) std::memcpy(px + static_cast<std::size_t>(y) * kW + x0, row, n * 4);
        return;
    }
#ifdef ORB_CANVAS_AVX2
    if (has_avx2()) return refill_avx2(px, x0, y0, x1, y1, color);
#endif
    for (int y = y0; y < y1; ++y) fill_solid(px + static_cast<std::size_t>(y) * kW + x0, n, color);
}

// The whole canvas in one colour; for kFillByCopy its first row filled and copied to the
// others, row by row (the one row read stays in the nearest cache).
void fill_canvas(std::uint32_t* px, std::size_t n, std::uint32_t color) {
    if constexpr (kFillByCopy) {
        std::size_t done = std::min<std::size_t>(n, kW);
        fill_solid(px, done, color);
        for (; done < n; done += kW) std::memcpy(px + done, px, std::min<std::size_t>(kW, n - done) * 4);
        return;
    }
    fill_solid(px, n, color);
}

// Past this much to refill (overlaps counted twice), one fill of the whole canvas is as quick.
constexpr long long kMostRefill = static_cast<long long>(kW) * kH * 3 / 5;

// Art of at least this many pixels is drawn turned through its ink outline.
constexpr long long kMinHullArea = 32 * 32;

// Whole block sizes up to this go through the span path; beyond, the general one copes.
constexpr double kMaxBlock = 4096;

bool whole_block(double v) { return v >= 1 && v <= kMaxBlock && v == std::floor(v); }

}  // namespace

void Canvas::Drawn::restart() {
    s_.valid = true;
    s_.count.fill(0);
    s_.area = 0;
    s_.last = -1;
}

void Canvas::Drawn::add(long long x0, long long y0, long long x1, long long y1) {
    if (!s_.valid) return;
    const auto at = [](long long v, int hi) { return static_cast<int>(std::clamp<long long>(v, 0, hi)); };
    const Box b{at(x0, kW), at(y0, kH), at(x1, kW), at(y1, kH)};
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    // A draw over the last one (a text's passes, an outline's sprite) needs no box of its own.
    if (s_.last >= 0) {
        const Box& o = s_.boxes[static_cast<std::size_t>(s_.last)];
        if (o.x0 <= b.x0 && o.y0 <= b.y0 && b.x1 <= o.x1 && b.y1 <= o.y1) return;
    }
    const auto area = [](const Box& o) { return static_cast<long long>(o.x1 - o.x0) * (o.y1 - o.y0); };
    const int band = (b.y0 + b.y1) / 2 * kBands / kH;
    Box* const in = s_.boxes.data() + band * kPerBand;
    std::uint8_t& count = s_.count[static_cast<std::size_t>(band)];
    long long growth = area(b);
    if (count < kPerBand) {
        in[count] = b;
        s_.last = band * kPerBand + count++;
    } else {
        // The band is full: the box goes into the one it grows least (not at all if one holds it).
        int best = 0;
        Box merged{};
        growth = std::numeric_limits<long long>::max();
        for (int i = 0; i < kPerBand && growth > 0; ++i) {
            const Box& o = in[i];
            const Box u{std::min(o.x0, b.x0), std::min(o.y0, b.y0), std::max(o.x1, b.x1),
                        std::max(o.y1, b.y1)};
            if (const long long g = area(u) - area(o); g < growth) growth = g, best = i, merged = u;
        }
        in[best] = merged;
        s_.last = band * kPerBand + best;
    }
    s_.area += growth;
    if (s_.area > kMostRefill) forget();
}

Color Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return Color{0, 0, 0, 0};
    const std::uint32_t p = px_[static_cast<std::size_t>(y) * kWidth + x];
    return Color{static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                 static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
}

void Canvas::clear(Color c) {
    const std::uint32_t colour = pack(c.r, c.g, c.b, 255);
    // Most of a frame is the clear colour: refilled in the same colour, only what was drawn
    // since has to be (a canvas moved from has no pixels to refill).
    if (drawn_.valid() && cleared_ == colour && px_.size() == static_cast<std::size_t>(kW) * kH) {
        std::uint32_t row[kFillByCopy ? kW : 1];
        if constexpr (kFillByCopy) fill_solid(row, kW, colour);
        for (int band = 0; band < Drawn::kBands; ++band)
            for (const Drawn::Box& b : drawn_.band(band)) refill(px_.data(), b.x0, b.y0, b.x1, b.y1, colour, row);
        drawn_.restart();
        return;
    }
    cleared_ = colour;
    fill_canvas(px_.data(), px_.size(), colour);
    drawn_.restart();
}

namespace {

// What a fill of c at alpha lays down; weight 0, which leaves a pixel as it is, for nothing.
Ink fill_ink(Color c, float alpha) {
    return Ink{pack(c.r, c.g, c.b, 255), weight_of(mul255(c.a, alpha255(alpha)))};
}

}  // namespace

void Canvas::fill_rect(float x0, float y0, float x1, float y1, Color c, float alpha) {
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return;
    const Ink ink = fill_ink(c, alpha);
    if (ink.weight == 0) return;
    const Rect box{round_px(x0), round_px(y0), round_px(x1), round_px(y1)};
    drawn_.add(box.x0, box.y0, box.x1, box.y1);
    fill_block(px_.data(), box.x0, box.y0, box.x1, box.y1, SpanInk(ink));
}

Color Canvas::blended(Color below, Color c, float alpha) {
    std::uint32_t p = pack(below.r, below.g, below.b, 255);
    blend_span(&p, 1, SpanInk(fill_ink(c, alpha)));
    return Color{static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p >> 16),
                 255};
}

bool Canvas::prepare(const SpriteDraw& d, Prepared& out) {
    const assets::Sprite* sp = d.sprite;
    if (sp == nullptr || sp->pixels == nullptr || sp->palette == nullptr || sp->width <= 0 ||
        sp->height <= 0 || sp->frame_count <= 0 || sp->palette_size <= 0)
        return false;
    const int draw_alpha = alpha255(d.alpha);
    if (draw_alpha == 0) return false;
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.xscale) ||
        !std::isfinite(d.yscale) || !std::isfinite(d.angle))
        return false;

    const int art_scale = std::max(sp->scale, 1);
    double sx = static_cast<double>(art_scale) * d.xscale;
    double sy = static_cast<double>(art_scale) * d.yscale;
    // Below a thousandth of a pixel per art pixel nothing shows, and the inverse steps
    // would grow past what the fixed-point loop holds.
    if (std::fabs(sx) < 1e-3 || std::fabs(sy) < 1e-3) return false;

    int frame = d.frame % sp->frame_count;
    if (frame < 0) frame += sp->frame_count;

    // The palette as inks for this draw: draw alpha, palette alpha and silhouette folded in
    // once here instead of per pixel. Index 0 is transparent whatever the palette says.
    Ink* inks = out.inks;
    const int n = std::min(sp->palette_size, 256);
    inks[0] = Ink{0, 0};
    bool solid = true;
    const Color& sil = d.silhouette_color;
    for (int i = 1; i < n; ++i) {
        const assets::Rgba& p = sp->palette[i];
        int a = mul255(p.a, draw_alpha);
        if (d.silhouette) {
            a = mul255(a, sil.a);
            inks[i] = Ink{pack(sil.r, sil.g, sil.b, 255), weight_of(a)};
        } else {
            inks[i] = Ink{pack(p.r, p.g, p.b, 255), weight_of(a)};
        }
        solid = solid && (a == 0 || a == 255);
    }
    out.art = ArtFrame{sp->pixels + static_cast<std::size_t>(frame) * sp->width * sp->height,
                       sp->width,
                       sp->height,
                       sp->origin_x,
                       sp->origin_y,
                       inks,
                       static_cast<unsigned>(n),
                       solid,
                       solid && d.silhouette,
                       sp->palette,
                       sp->palette_size};
    out.art.sample = out.art.pixels;
    out.art.stride = static_cast<std::size_t>(sp->width);

    const long long ox = round_px(d.x), oy = round_px(d.y);
    out.ox = ox;
    out.oy = oy;
    double turn = d.angle == 0 ? 0.0 : std::fmod(static_cast<double>(d.angle), 360.0);
    if (turn < 0) turn += 360.0;
    if (turn >= 360.0) turn -= 360.0;
    // A half turn is a mirror on both axes, which the span path draws exactly.
    if (turn == 180.0) {
        sx = -sx;
        sy = -sy;
        turn = 0;
    }
    if (turn == 0 && whole_block(std::fabs(sx)) && whole_block(std::fabs(sy))) {
        out.axis = true;
        out.sx = sx;
        out.sy = sy;
        return true;
    }
    out.axis = false;
    InkHull* hull = hull_for(out.art);
    out.art.hull = hull;
    out.art.sample = hull->padded.data();
    out.art.stride = static_cast<std::size_t>(sp->width) + 2 * InkHull::kPad;
    out.art.margin = InkHull::kPad;
    if (solid) {
        // The inks' colours (0 for none, as solid_colors gives them) are checked against the
        // ones the copy was made with; the rest of the table, all 0, only when it is made
        // again: most draws find it ready, and a whole table each draw showed in the figures.
        const unsigned used = out.art.ink_count;
        std::uint32_t colour[256];
        for (unsigned i = 0; i < used; ++i) colour[i] = inks[i].weight != 0 ? inks[i].color : 0u;
        if (hull->coloured_count != used ||
            std::memcmp(hull->coloured_inks, colour, used * sizeof colour[0]) != 0) {
            std::fill(colour + used, colour + 256, 0u);
            std::memcpy(hull->coloured_inks, colour, sizeof colour);
            hull->coloured_count = used;
            hull->coloured.resize(hull->padded.size());
            for (std::size_t i = 0; i < hull->padded.size(); ++i) hull->coloured[i] = colour[hull->padded[i]];
        }
        out.art.colours = hull->coloured.data();
    }
    bool see_through = !solid;
    for (int i = 1; i < n && see_through; ++i) see_through = inks[i].weight < kOpaque;
    if (see_through && cleared_) {
        const auto same_ink = [](const Ink& x, const Ink& y) { return x.color == y.color && x.weight == y.weight; };
        bool same = hull->over_count == static_cast<unsigned>(n) && hull->over_colour == *cleared_;
        for (int i = 0; i < n && same; ++i) same = same_ink(hull->over_inks[i], inks[i]);
        if (!same) {
            const BlendTable table(inks, static_cast<unsigned>(n));
            std::uint32_t blended[256];
            for (unsigned i = 0; i < 256; ++i) {
                blended[i] = *cleared_;
                table.put(blended[i], i);
            }
            hull->over.resize(hull->padded.size());
            for (std::size_t i = 0; i < hull->padded.size(); ++i) hull->over[i] = blended[hull->padded[i]];
            std::copy(inks, inks + n, hull->over_inks);
            hull->over_count = static_cast<unsigned>(n);
            hull->over_colour = *cleared_;
        }
        out.art.over = hull->over.data();
        out.art.over_backdrop = *cleared_;
    }
    // Quarter turns get exact sines so they map pixels one to one.
    double c = 1, s = 0;
    if (turn == 90.0) {
        c = 0, s = 1;
    } else if (turn == 270.0) {
        c = 0, s = -1;
    } else if (turn != 0) {
        const double rad = turn * (3.14159265358979323846 / 180.0);
        c = std::cos(rad);
        s = std::sin(rad);
    }
    out.sx = sx;
    out.sy = sy;
    out.c = c;
    out.s = s;
    return true;
}

void Canvas::draw_sprite(const SpriteDraw& d) {
    Prepared p;
    if (!prepare(d, p)) return;
    if (p.axis) {
        const Rect box = draw_axis(px_.data(), p.art, p.ox, p.oy, static_cast<int>(std::fabs(p.sx)),
                                   static_cast<int>(std::fabs(p.sy)), p.sx < 0, p.sy < 0);
        drawn_.add(box.x0, box.y0, box.x1, box.y1);
        return;
    }
    // A silhouette is kept at once: an outline's other silhouettes and its sprite follow.
    if (Stamp* st = stamp_for(p.art, p.ox, p.oy, p.sx, p.sy, p.c, p.s, d.silhouette)) {
        drawn_.add(p.ox + st->ink_q0, p.oy + st->ink_r0, p.ox + st->ink_q1, p.oy + st->ink_r1);
        draw_stamp(px_.data(), *st, p.art, p.ox, p.oy);
    }
}

Canvas::InkHull* Canvas::hull_for(const ArtFrame& a) {
    const int m = std::clamp(a.palette_size, 0, 256);
    auto same = [&](const InkHull& h) {
        return h.pixels == a.pixels && h.palette == a.palette && h.width == a.width &&
               h.height == a.height && h.palette_size == a.palette_size && same_art(a, h.art, h.alpha);
    };
    ++hull_clock_;
    InkHull* slot = nullptr;
    for (auto& h : hulls_) {
        if (h && same(*h)) {
            h->used = hull_clock_;
            return h.get();
        }
        if (!h) h = std::make_unique<InkHull>();
        if (!slot || h->used < slot->used) slot = h.get();
    }
    InkHull& h = *slot;
    h.used = hull_clock_;
    h.pixels = a.pixels;
    h.palette = a.palette;
    h.width = a.width;
    h.height = a.height;
    h.palette_size = a.palette_size;
    keep_art(a, h.art, h.alpha);
    h.coloured_count = 0;
    h.over_count = 0;
    const auto pw = static_cast<std::size_t>(a.width) + 2 * InkHull::kPad;
    h.padded.assign(pw * (static_cast<std::size_t>(a.height) + 2 * InkHull::kPad), 0);
    for (int j = 0; j < a.height; ++j)
        std::memcpy(h.padded.data() + (j + InkHull::kPad) * pw + InkHull::kPad,
                    a.pixels + static_cast<std::size_t>(j) * a.width, static_cast<std::size_t>(a.width));
    bool has_ink[256] = {};
    for (int i = 1; i < m; ++i) has_ink[i] = a.palette[i].a != 0;
    // Straight, diagonal and knight's-move directions: a sixteen-sided outline at most.
    static constexpr int kDir[InkHull::kMaxSlabs][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1},
                                                        {2, 1}, {1, 2}, {2, -1}, {1, -2}};
    long long lo[InkHull::kMaxSlabs], hi[InkHull::kMaxSlabs];
    std::fill_n(lo, InkHull::kMaxSlabs, std::numeric_limits<long long>::max());
    std::fill_n(hi, InkHull::kMaxSlabs, std::numeric_limits<long long>::min());
    bool any = false;
    for (int j = 0; j < a.height; ++j) {
        const std::uint8_t* row = a.pixels + static_cast<std::size_t>(j) * a.width;
        int i0 = 0, i1 = a.width - 1;
        while (i0 <= i1 && !has_ink[row[i0]]) ++i0;
        while (i1 >= i0 && !has_ink[row[i1]]) --i1;
        if (i0 > i1) continue;
        any = true;
        // The row's extremes in every direction lie at its first or last pixel with ink.
        for (int d = 0; d < InkHull::kMaxSlabs; ++d) {
            for (const int i : {i0, i1}) {
                const long long t = static_cast<long long>(kDir[d][0]) * i + static_cast<long long>(kDir[d][1]) * j;
                lo[d] = std::min(lo[d], t);
                hi[d] = std::max(hi[d], t);
            }
        }
    }
    h.empty = !any;
    h.slabs = 0;
    // Small art (blocks, glyph-sized sprites) is mostly ink and cheap to sample whole; the
    // outline pays where big round art leaves its box's corners empty.
    if (!any || static_cast<long long>(a.width) * a.height < kMinHullArea) return &h;
    for (int d = 0; d < InkHull::kMaxSlabs; ++d) {
        const int da = kDir[d][0], db = kDir[d][1];
        // A pixel (i, j) spans [i, i + 1) x [j, j + 1): its extent along (da, db).
        const long long below = std::min(0, da) + std::min(0, db);
        const long long above = std::max(0, da) + std::max(0, db);
        const long long box_lo = std::min(0LL, static_cast<long long>(da) * (a.width - 1)) +
                                 std::min(0LL, static_cast<long long>(db) * (a.height - 1));
        const long long box_hi = std::max(0LL, static_cast<long long>(da) * (a.width - 1)) +
                                 std::max(0LL, static_cast<long long>(db) * (a.height - 1));
        if (lo[d] == box_lo && hi[d] == box_hi) continue;  // cuts nothing off the box
        h.slab[h.slabs++] = InkHull::Slab{da, db, lo[d] + below, hi[d] + above};
    }
    return &h;
}

}  // namespace orb::render
