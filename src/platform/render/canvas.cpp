#include "platform/render/canvas.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "platform/assets/misses.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORB_CANVAS_AVX2 1
// For the functions built for processors with AVX2, which run only where it is found.
#define ORB_AVX2 __attribute__((target("avx2")))
#endif

namespace orb::render {
namespace {

constexpr int kW = Canvas::kWidth;
constexpr int kH = Canvas::kHeight;
constexpr std::uint32_t kLaneMask = 0x00FF00FFu;
constexpr std::uint32_t kLaneHalf = 0x00800080u;

// A text shadow: a near-black navy that sits well on the night sky, a little see-through so
// it darkens stars and blocks behind the text instead of punching holes in them.
constexpr std::uint8_t kShadowR = 0x00, kShadowG = 0x06, kShadowB = 0x14;
constexpr int kShadowAlpha = 178;  // of 255

// Coordinates beyond this are far off the canvas anyway; clamping keeps the integer maths
// away from overflow for absurd inputs.
constexpr double kFar = 1 << 24;

// r | g << 8 | b << 16 | a << 24 puts R, G, B, A in memory order on our little-endian targets.
constexpr std::uint32_t pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 |
           std::uint32_t{a} << 24;
}

// What a draw lays down: a colour with full alpha and a coverage weight 0..256, where 256
// replaces the destination outright and 0 leaves it alone.
struct Ink {
    std::uint32_t color;
    std::uint32_t weight;
};

constexpr std::uint32_t kOpaque = 256;

// A palette's inks made ready for per-pixel blending: src-over of an opaque-alpha source at
// weight w, two channels per multiply (R/B, then G/A; each 16-bit lane stays below 65536
// because the weights sum to 256), with the source half worked out once per draw as
// fill_span does; a zero weight for indices past the palette spares the loop a bounds test.
struct BlendTable {
    std::uint32_t color[256], src_rb[256], src_ga[256], inv[256], weight[256];
    BlendTable(const Ink* inks, unsigned count) {
        for (unsigned i = 0; i < 256; ++i) {
            const Ink ink = i < count ? inks[i] : Ink{0, 0};
            color[i] = ink.color;
            weight[i] = ink.weight;
            inv[i] = kOpaque - std::min(ink.weight, kOpaque);
            src_rb[i] = (ink.color & kLaneMask) * ink.weight + kLaneHalf;
            src_ga[i] = ((ink.color >> 8) & kLaneMask) * ink.weight + kLaneHalf;
        }
    }
    void put(std::uint32_t& d, unsigned i) const {
        const std::uint32_t w = weight[i];
        if (w == 0) return;
        if (w >= kOpaque) {
            d = color[i];
            return;
        }
        const std::uint32_t x = d, n = inv[i];
        d = (((x & kLaneMask) * n + src_rb[i]) >> 8 & kLaneMask) |
            ((((x >> 8) & kLaneMask) * n + src_ga[i]) & ~kLaneMask);
    }
};

// A BlendTable made on first use. std::optional would zero all 5 KB of it on construction,
// which costs more than drawing a small sprite that never needs it.
class LazyBlendTable {
public:
    const BlendTable& get(const Ink* inks, unsigned count) {
        if (!made_) {
            ::new (static_cast<void*>(raw_)) BlendTable(inks, count);
            made_ = true;
        }
        return *std::launder(reinterpret_cast<const BlendTable*>(raw_));
    }

private:
    alignas(BlendTable) unsigned char raw_[sizeof(BlendTable)];
    bool made_ = false;
};

// Opaque fill. Long runs go out in 64-byte blocks, which compilers turn into wide stores
// even where they would not vectorise a plain loop.
void fill_solid(std::uint32_t* p, std::size_t n, std::uint32_t color) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // A whole canvas (the clear of every frame): on processors with fast string stores
    // (most made since 2012) the string store fills large stretches about a third faster
    // than the loop of vector stores below, which the web build keeps.
    if (n >= 4096) {
        asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(color) : "memory");
        return;
    }
#endif
    constexpr std::size_t kBlock = 16;
    if (n >= kBlock) {
        std::uint32_t block[kBlock];
        for (std::uint32_t& b : block) b = color;
        for (; n >= kBlock; n -= kBlock, p += kBlock) std::memcpy(p, block, sizeof block);
    }
    for (std::size_t i = 0; i < n; ++i) p[i] = color;
}

// An ink made ready for spans: the source half of the blend worked out once, however many
// spans it then lays down.
struct SpanInk {
    std::uint32_t color, weight;
    std::uint32_t inv, src_rb, src_ga;  // two channels per multiply, as BlendTable::put
    std::uint16_t src[4];               // one channel each, in memory order
    explicit SpanInk(const Ink& ink)
        : color(ink.color),
          weight(ink.weight),
          inv(kOpaque - std::min(ink.weight, kOpaque)),
          src_rb((ink.color & kLaneMask) * ink.weight + kLaneHalf),
          src_ga(((ink.color >> 8) & kLaneMask) * ink.weight + kLaneHalf) {
        for (int c = 0; c < 4; ++c)
            src[c] = static_cast<std::uint16_t>(((ink.color >> (8 * c)) & 0xFFu) * ink.weight + 128);
    }
};

// Each channel becomes (d * inv + s * w + 128) >> 8, which never passes 255 * 256 + 128 and
// so fits 16 bits: four pixels at a time as sixteen 16-bit lanes (vector types the compiler
// maps onto SSE2 here and WebAssembly SIMD in the browser, and onto plain code elsewhere),
// the odd pixel or two after them two channels per multiply. Text and art blend mostly in
// spans a few pixels wide, so the short ones matter as much as the long.
using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using U16x16 = std::uint16_t __attribute__((vector_size(32)));
inline void blend_span(std::uint32_t* p, int n, const SpanInk& k) {
    if (k.weight >= kOpaque) {
        fill_solid(p, static_cast<std::size_t>(std::max(n, 0)), k.color);
        return;
    }
    const auto inv = static_cast<std::uint16_t>(k.inv);
    const std::uint16_t s0 = k.src[0], s1 = k.src[1], s2 = k.src[2], s3 = k.src[3];
    int i = 0;
    if (n >= 4) {
        const U16x16 src = {s0, s1, s2, s3, s0, s1, s2, s3, s0, s1, s2, s3, s0, s1, s2, s3};
        for (; i + 4 <= n; i += 4) {
            U8x16 b;
            std::memcpy(&b, p + i, sizeof b);
            const U16x16 w = (__builtin_convertvector(b, U16x16) * inv + src) >> 8;
            const U8x16 out = __builtin_convertvector(w, U8x16);
            std::memcpy(p + i, &out, sizeof out);
        }
    }
    if (n - i >= 2) {
        const U16x8 src = {s0, s1, s2, s3, s0, s1, s2, s3};
        U8x8 b;
        std::memcpy(&b, p + i, sizeof b);
        const U16x8 w = (__builtin_convertvector(b, U16x8) * inv + src) >> 8;
        const U8x8 out = __builtin_convertvector(w, U8x8);
        std::memcpy(p + i, &out, sizeof out);
        i += 2;
    }
    if (i < n) {
        const std::uint32_t d = p[i];
        p[i] = (((d & kLaneMask) * k.inv + k.src_rb) >> 8 & kLaneMask) |
               ((((d >> 8) & kLaneMask) * k.inv + k.src_ga) & ~kLaneMask);
    }
}

void fill_span(std::uint32_t* p, int n, const Ink& ink) { blend_span(p, n, SpanInk(ink)); }

// Copies n pixels between rows. Short copies, the usual case, stay out of the library call.
void copy_px(std::uint32_t* to, const std::uint32_t* from, std::size_t n) {
    if (n >= 32) {
        std::memcpy(to, from, n * sizeof(std::uint32_t));
        return;
    }
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(to + i, from + i, 4 * sizeof(std::uint32_t));
    if (n & 2) {
        std::memcpy(to + i, from + i, 2 * sizeof(std::uint32_t));
        i += 2;
    }
    if (n & 1) to[i] = from[i];
}

// A box in canvas pixels, [x0, x1) x [y0, y1), that may reach off the canvas; empty when
// x0 >= x1 or y0 >= y1.
struct Rect {
    long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Rect joined(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// How far an outline's four silhouettes reach from the sprite: the least and most of the
// offsets, each side counting the sprite's own place (0).
Rect reach_of(const long long (&dx)[4], const long long (&dy)[4]) {
    Rect r;
    for (std::size_t i = 0; i < 4; ++i) {
        r.x0 = std::min(r.x0, dx[i]), r.x1 = std::max(r.x1, dx[i]);
        r.y0 = std::min(r.y0, dy[i]), r.y1 = std::max(r.y1, dy[i]);
    }
    return r;
}

// Fills [x0, x1) x [y0, y1) clipped to the canvas.
void fill_block(std::uint32_t* px, long long x0, long long y0, long long x1, long long y1,
                const SpanInk& ink) {
    x0 = std::max<long long>(x0, 0);
    y0 = std::max<long long>(y0, 0);
    x1 = std::min<long long>(x1, kW);
    y1 = std::min<long long>(y1, kH);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = static_cast<int>(x1 - x0);
    for (long long y = y0; y < y1; ++y) blend_span(px + y * kW + x0, n, ink);
}

// Draw alpha to 0..255, with NaN and anything below zero as nothing.
int alpha255(float a) {
    if (!(a > 0)) return 0;
    if (a >= 1) return 255;
    return static_cast<int>(a * 255.0f + 0.5f);
}

// a * b / 255, rounded, for a and b in 0..255.
int mul255(int a, int b) {
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

std::uint32_t weight_of(int a255) { return static_cast<std::uint32_t>(a255 + (a255 >> 7)); }

// Every position rounds the same way, so sub-pixel motion moves art in whole-pixel steps.
long long round_px(double v) {
    return static_cast<long long>(std::floor(std::clamp(v, -kFar, kFar) + 0.5));
}

// --- Sprites -----------------------------------------------------------------------------

}  // namespace

// A convex outline around every art pixel with ink, as slabs lo <= a * u + b * v < hi in
// art pixels: a turned draw samples only the canvas pixels whose centres fall inside, which
// spares the empty corners of round art. Only the slabs that cut into the art's box are kept.
struct Canvas::InkHull {
    static constexpr int kMaxSlabs = 8;
    struct Slab {
        int a, b;
        long long lo, hi;
    };
    Slab slab[kMaxSlabs];
    int slabs = 0;
    bool empty = false;  // no ink at all
    // The art with a blank margin of kPad pixels all round: a turned draw may then sample a
    // pixel or two past the art's edge without a bounds test, and needs no exact trim of each
    // row's run to the art (the margin reads as no ink).
    static constexpr int kPad = 4;
    std::vector<std::uint8_t> padded;
    // The padded art in the colours of the last opaque draw (0 where it has no ink), so that
    // such a draw reads each sample's colour in one look-up; made again when the inks change.
    std::vector<std::uint32_t> coloured;
    std::uint32_t coloured_inks[256];
    unsigned coloured_count = 0;  // of coloured_inks; 0: none made yet
    // The padded art blended over one colour (the canvas's clear colour) with the inks of the
    // last see-through draw: what such a draw lays down wherever the canvas shows that colour.
    std::vector<std::uint32_t> over;
    Ink over_inks[256];
    unsigned over_count = 0;  // of over_inks; 0: none made yet
    std::uint32_t over_colour = 0;
    // What it was worked out from, so that reused memory never brings back a stale one.
    const std::uint8_t* pixels = nullptr;
    const assets::Rgba* palette = nullptr;
    int width = 0, height = 0, palette_size = 0;
    std::vector<std::uint8_t> art, alpha;
    std::uint64_t used = 0;
};

struct Canvas::ArtFrame {
    const std::uint8_t* pixels;
    int width;
    int height;
    int origin_x;
    int origin_y;
    const Ink* inks;  // indexed by palette index
    unsigned ink_count;
    bool solid;  // every ink either replaces the canvas or leaves it alone
    bool uniform;  // solid, and one ink for every index with ink (a silhouette)
    const assets::Rgba* palette;
    int palette_size;
    const InkHull* hull = nullptr;  // where the art's ink lies; nullptr: anywhere in the art
    // Where a turned draw reads its samples: (v >> 32) * stride + (u >> 32) from sample, with
    // u and v moved margin art pixels right and down, so that every read is from a row and
    // column in [0, size + 2 * margin). The art itself with no margin, else the hull's copy.
    const std::uint8_t* sample = nullptr;
    std::size_t stride = 0;
    int margin = 0;
    const std::uint32_t* colours = nullptr;  // solid art: sample's colours, laid out alike
    // See-through art: sample's colours as blended over over_backdrop, laid out alike.
    const std::uint32_t* over = nullptr;
    std::uint32_t over_backdrop = 0;
};

namespace {

using ArtFrame = Canvas::ArtFrame;

// Opaque draws look colours up in a full table where 0 means "leave the canvas alone"
// (real colours always carry alpha 255), so the inner loop has a single test.
void solid_colors(const ArtFrame& a, std::uint32_t (&solid)[256]) {
    std::fill_n(solid, 256, 0u);
    for (unsigned i = 0; i < a.ink_count; ++i)
        if (a.inks[i].weight != 0) solid[i] = a.inks[i].color;
}

// A copy of what a kept stamp or outline is worked out from (the art's pixels and its
// palette's alphas), and the test that the art still holds it.
void keep_art(const ArtFrame& a, std::vector<std::uint8_t>& art, std::vector<std::uint8_t>& alpha) {
    art.assign(a.pixels, a.pixels + static_cast<std::size_t>(a.width) * a.height);
    alpha.clear();
    for (int i = 0; i < std::clamp(a.palette_size, 0, 256); ++i) alpha.push_back(a.palette[i].a);
}

bool same_art(const ArtFrame& a, const std::vector<std::uint8_t>& art,
              const std::vector<std::uint8_t>& alpha) {
    const auto n = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
    if (art.size() != n || std::memcmp(art.data(), a.pixels, n) != 0) return false;
    const auto m = static_cast<std::size_t>(std::clamp(a.palette_size, 0, 256));
    if (alpha.size() != m) return false;
    for (std::size_t i = 0; i < m; ++i)
        if (alpha[i] != a.palette[i].a) return false;
    return true;
}

// Unrotated draw at whole-pixel block sizes: every art pixel is a bw x bh block, so the
// work per canvas row is one palette lookup per art pixel and a span fill. Gives the art's
// box on the canvas, which nothing drawn leaves.
Rect draw_axis(std::uint32_t* px, const ArtFrame& a, long long ox, long long oy, int bw, int bh,
               bool mirror_x, bool mirror_y) {
    // Mirroring reflects about the origin: the block of art column i lands where column
    // (width - 1 - i) would, measured from the other side of the origin.
    const long long left = mirror_x ? ox - static_cast<long long>(a.width - a.origin_x) * bw
                                    : ox - static_cast<long long>(a.origin_x) * bw;
    const long long top = mirror_y ? oy - static_cast<long long>(a.height - a.origin_y) * bh
                                   : oy - static_cast<long long>(a.origin_y) * bh;
    const long long right = left + static_cast<long long>(a.width) * bw;
    const long long bottom = top + static_cast<long long>(a.height) * bh;
    const long long cx0 = std::max<long long>(left, 0), cx1 = std::min<long long>(right, kW);
    const long long cy0 = std::max<long long>(top, 0), cy1 = std::min<long long>(bottom, kH);
    const Rect box{left, top, right, bottom};
    if (cx0 >= cx1 || cy0 >= cy1) return box;

    const int k0 = static_cast<int>((cx0 - left) / bw);
    const int k1 = static_cast<int>((cx1 - 1 - left) / bw);
    // An art row's spans are found once and laid down on each canvas row of its block.
    const int kr0 = static_cast<int>((cy0 - top) / bh);
    const int kr1 = static_cast<int>((cy1 - 1 - top) / bh);
    for (int kr = kr0; kr <= kr1; ++kr) {
        const long long py0 = std::max(top + static_cast<long long>(kr) * bh, cy0);
        const long long py1 = std::min(top + static_cast<long long>(kr + 1) * bh, cy1);
        const int row = mirror_y ? a.height - 1 - kr : kr;
        const std::uint8_t* src = a.pixels + static_cast<std::size_t>(row) * a.width;
        std::uint32_t* const line = px + py0 * kW;
        // Opaque runs are laid down on the block's first row only, and the stretch they
        // make together copied down to the others: an opaque pixel does not depend on what
        // was under it. See-through runs blend on every row.
        long long st0 = 0, st1 = 0;
        const auto copy_down = [&] {
            if (st0 >= st1) return;
            const auto n = static_cast<std::size_t>(st1 - st0);
            for (long long py = py0 + 1; py < py1; ++py)
                copy_px(line + (py - py0) * kW + st0, line + st0, n);
        };
        // Art column k sits at at[dir * k]; its ink as colour and weight in one word, 0 for
        // none, so a run's end is one compare a pixel.
        const int dir = mirror_x ? -1 : 1;
        const std::uint8_t* const at = mirror_x ? src + (a.width - 1) : src;
        const auto key = [&](int k) -> std::uint64_t {
            const unsigned idx = at[dir * k];
            if (idx >= a.ink_count) return 0;
            const Ink& i = a.inks[idx];
            return i.weight == 0 ? 0 : (std::uint64_t{i.weight} << 32 | i.color);
        };
        for (int k = k0; k <= k1;) {
            // Eight columns of index 0 at a time: light and shade overlays are mostly blank.
            while (k + 8 <= k1 + 1) {
                std::uint64_t eight;
                std::memcpy(&eight, mirror_x ? at - (k + 7) : at + k, sizeof eight);
                if (eight != 0) break;
                k += 8;
            }
            if (k > k1) break;
            const std::uint64_t v = key(k);
            if (v == 0) {
                ++k;
                continue;
            }
            const Ink ink{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
            // Neighbours laying the same ink down go out as one span (a silhouette's row
            // is one or two).
            int end = k + 1;
            while (end <= k1 && key(end) == v) ++end;
            const long long b0 = left + static_cast<long long>(k) * bw;
            const long long s0 = std::max(b0, cx0);
            const long long s1 = std::min(left + static_cast<long long>(end) * bw, cx1);
            if (ink.weight >= kOpaque) {
                fill_solid(line + s0, static_cast<std::size_t>(s1 - s0), ink.color);
                if (s0 != st1) {
                    copy_down();
                    st0 = s0;
                }
                st1 = s1;
            } else {
                const SpanInk ready(ink);
                for (long long py = py0; py < py1; ++py)
                    blend_span(line + (py - py0) * kW + s0, static_cast<int>(s1 - s0), ready);
            }
            k = end;
        }
        copy_down();
    }
    return box;
}

// Any scale and angle: each canvas pixel of the turned box maps back to the art through the
// inverse transform, sampled at the pixel centre, nearest neighbour.
//
// Forward transform of an art point (u, v): X = (u - origin_x) * sx, Y = (v - origin_y) * sy,
// then turned counter-clockwise on a y-down screen: (X c + Y s, -X s + Y c) + origin.
//
// The art coordinates of the pixel at (q, r) from the origin are affine in q and r, so they
// are kept in 32.32 fixed point as start + q * step_q + r * step_r: only integer adds, and
// the same wherever the origin lands. That makes the turned picture a stamp: sampled once
// into a grid of palette indices and laid down by plain loops, which is also what lets the
// outline's silhouettes and a planet that holds its angle reuse one.
constexpr double kOne = 4294967296.0;  // 32.32 fixed point

struct TurnKey {
    const std::uint8_t* pixels = nullptr;
    const assets::Rgba* palette = nullptr;  // which indices have ink
    int width = 0, height = 0, origin_x = 0, origin_y = 0;
    double sx = 0, sy = 0, c = 0, s = 0;
    long long q0 = 0, r0 = 0, q1 = 0, r1 = 0;  // the box sampled, relative to the origin
    friend bool operator==(const TurnKey&, const TurnKey&) = default;
};

}  // namespace

// One turned picture: for each row of the box the run of pixels inside the art, and the art
// index of every pixel of that run.
struct Canvas::Stamp {
    TurnKey key;
    std::vector<std::int32_t> run0, run1;  // per row, [run0, run1) relative to the origin
    std::vector<std::uint8_t> idx;         // rows x (q1 - q0); only the runs are written
    // Per row, the stretches of the run whose indices have ink: [ink[i], ink[i + 1]) for
    // even i from ink_at[row] to ink_at[row + 1]. A silhouette is these stretches filled.
    std::vector<std::int32_t> ink;
    std::vector<std::uint32_t> ink_at;
    // Solid art: the canvas colours of the stretches, laid out stretch after stretch (each
    // row's from colour_at[row]), so laying the picture down is a copy per stretch. They were
    // made from coloured_with, the colour of each palette index (0 for none), which the
    // draw's inks must match.
    std::vector<std::uint32_t> colour;
    std::vector<std::uint32_t> colour_at;
    std::vector<std::uint32_t> coloured_with;
    bool coloured = false;
    // What it was sampled from: art freed and its memory reused for other art (as tests and
    // tools may) must not bring back a stale picture.
    std::vector<std::uint8_t> art;
    std::vector<std::uint8_t> alpha;
    std::size_t bytes = 0;  // what the keep counts for it
    // The box of the stretches with ink, relative to the origin: all a draw of it can change
    // (a turned box's corners are mostly blank).
    long long ink_q0 = 0, ink_r0 = 0, ink_q1 = 0, ink_r1 = 0;
};

namespace {

// Memory a stamp holds, as the keep counts it.
std::size_t stamp_bytes(const Canvas::Stamp& st) {
    return sizeof st + st.run0.capacity() * sizeof(std::int32_t) + st.run1.capacity() * sizeof(std::int32_t) +
           st.idx.capacity() + st.ink.capacity() * sizeof(std::int32_t) +
           (st.ink_at.capacity() + st.colour.capacity() + st.colour_at.capacity() + st.coloured_with.capacity()) *
               sizeof(std::uint32_t) +
           st.art.capacity() + st.alpha.capacity();
}

}  // namespace

// The turned pictures kept for reuse: a table of 8-way sets found by the key's hash, each
// entry a picture or only a note that its turn was seen (and when). A set's least recently
// drawn entry makes room for a new turn; over the memory budget a sweep round the table
// (a clock) lets go of the pictures not drawn since it last passed.
struct Canvas::TurnKeep {
    static constexpr std::size_t kWays = 8;
    static constexpr int kSetBits = 8;
    static constexpr std::size_t kSets = std::size_t{1} << kSetBits;
    // No one picture takes more than an eighth, so a few big ones cannot push out the many
    // small ones that come back every frame.
    static constexpr std::size_t kMaxStampBytes = kTurnKeepBudget / 8;
    struct Entry {
        std::uint64_t hash = 0;
        std::uint64_t seen_at = 0;  // the demand when it was last drawn
        std::uint64_t used = 0;     // when it was last drawn, for its set's choice
        std::unique_ptr<Stamp> stamp;
        bool seen = false;
        bool ref = false;  // drawn since the sweep last passed
    };
    std::vector<Entry> entries = std::vector<Entry>(kWays * kSets);
    std::size_t bytes = sizeof(TurnKeep) + kWays * kSets * sizeof(Entry);
    // What every turned draw would keep if kept, summed: the gap between two sightings of a
    // turn tells whether a picture of it would last until it comes back.
    std::uint64_t demand = 0;
    std::uint64_t clock = 0;
    std::uint64_t turned = 0, from_keep = 0;
    std::size_t hand = 0;

    void drop(Entry& e) {
        if (!e.stamp) return;
        bytes -= e.stamp->bytes;
        e.stamp.reset();
    }
    // After e's picture was made or changed: counted afresh, and the budget held by letting
    // others go.
    void settle(Entry& e) {
        const std::size_t now = stamp_bytes(*e.stamp);
        bytes = bytes - e.stamp->bytes + now;
        e.stamp->bytes = now;
        while (bytes > kTurnKeepBudget) {
            Entry& v = entries[hand];
            hand = (hand + 1) % entries.size();
            if (!v.stamp || &v == &e) continue;
            if (v.ref) {
                v.ref = false;
                continue;
            }
            drop(v);
        }
    }
};

// A draw checked, its palette made inks, and its transform settled: the span path for
// whole-pixel blocks, the turned one otherwise.
struct Canvas::Prepared {
    Ink inks[256];
    ArtFrame art;
    long long ox, oy;
    bool axis;
    double sx, sy, c = 1, s = 0;
};

namespace {

// Walks the rows r0 <= r < r1 of the box about the origin; for each row with pixels inside
// the art, calls row(r, p0, p1, u, v, step_u, step_v): the run [p0, p1) and the coordinates
// of its first pixel in 32.32 fixed point, moved by the art's margin: every sample of the run
// is read at (v >> 32) * stride + (u >> 32) from ArtFrame::sample, non-negative both halves.
// The run may reach past the art into the margin, whose reads are blank.
template <class Row>
void walk_turned(const ArtFrame& a, const TurnKey& k, long long r0, long long r1, Row&& row) {
    const double du = k.c / k.sx, dv = k.s / k.sy;   // per pixel along a row
    const double ru = -k.s / k.sx, rv = k.c / k.sy;  // per row
    const long long step_u = std::llround(du * kOne), step_v = std::llround(dv * kOne);
    const long long row_u = std::llround(ru * kOne), row_v = std::llround(rv * kOne);
    // At the centre of the pixel (q, r) = (0, 0).
    const long long u00 = std::llround(((0.5 * k.c - 0.5 * k.s) / k.sx + a.origin_x) * kOne);
    const long long v00 = std::llround(((0.5 * k.s + 0.5 * k.c) / k.sy + a.origin_y) * kOne);
    const long long wmax = static_cast<long long>(a.width) << 32;
    const long long hmax = static_cast<long long>(a.height) << 32;
    const auto w = static_cast<unsigned long long>(a.width);
    const auto h = static_cast<unsigned long long>(a.height);
    auto inside = [&](long long u, long long v) {
        return static_cast<unsigned long long>(u >> 32) < w &&
               static_cast<unsigned long long>(v >> 32) < h;
    };
    // Reads inside the margin show nothing, so a run that stays within it needs no trim.
    const long long pad = a.margin;
    const long long pad_fixed = pad << 32;
    const auto pw = w + 2 * static_cast<unsigned long long>(pad);
    const auto ph = h + 2 * static_cast<unsigned long long>(pad);
    auto in_margin = [&](long long u, long long v) {
        return static_cast<unsigned long long>((u >> 32) + pad) < pw &&
               static_cast<unsigned long long>((v >> 32) + pad) < ph;
    };
    // Each bound below keeps start + r * row + q * step within [0, size): along a row that
    // is q between two lines in r, worked out once for the whole box, so a row only adds and
    // compares. An estimate in doubles that the exact trim below corrects, so it only has to
    // err outwards; a bound with no step along the row holds or fails a row as a whole.
    struct Bound {
        double lo, hi, slope;        // lo + r * slope <= q < hi + r * slope
        long long start, row, size;  // for a bound with no step
        bool whole_rows;
    };
    Bound bounds[2 + Canvas::InkHull::kMaxSlabs];
    int count = 0;
    auto bound = [&](long long start, long long row, long long step, long long size) {
        Bound& b = bounds[count++];
        b.whole_rows = step == 0;
        b.start = start, b.row = row, b.size = size;
        if (b.whole_rows) return;
        const double inv = 1.0 / static_cast<double>(step);
        double t0 = static_cast<double>(-start) * inv, t1 = static_cast<double>(size - start) * inv;
        if (t0 > t1) std::swap(t0, t1);
        b.lo = t0, b.hi = t1;
        b.slope = static_cast<double>(-row) * inv;
    };
    bound(u00, row_u, step_u, wmax);
    bound(v00, row_v, step_v, hmax);

    // The ink outline's slabs in the same terms: samples outside them are blank.
    const Canvas::InkHull* const hull = a.hull;
    if (hull && hull->empty) return;
    const int slabs = hull ? hull->slabs : 0;
    for (int i = 0; i < slabs; ++i) {
        const auto& sl = hull->slab[i];
        bound(sl.a * u00 + sl.b * v00 - (sl.lo << 32), sl.a * row_u + sl.b * row_v,
              sl.a * step_u + sl.b * step_v, (sl.hi - sl.lo) << 32);
    }

    for (long long r = r0; r < r1; ++r) {
        const long long ua = u00 + r * row_u, va = v00 + r * row_v;  // at q = 0
        double lo = static_cast<double>(k.q0), hi = static_cast<double>(k.q1);
        const double rd = static_cast<double>(r);
        bool some = true;
        for (int i = 0; i < count; ++i) {
            const Bound& b = bounds[i];
            if (b.whole_rows) {
                const long long at = b.start + r * b.row;
                some = some && at >= 0 && at < b.size;
            } else {
                lo = std::max(lo, b.lo + rd * b.slope);
                hi = std::min(hi, b.hi + rd * b.slope);
            }
        }
        // The estimate errs outwards by the pixel of slack below, so no sample with ink
        // is left out.
        if (!some || lo > hi) continue;
        // lo and hi lie within the box, so truncation is safe; two pixels of slack cover
        // both the estimate's error and truncation rounding towards zero.
        long long p0 = std::max(k.q0, static_cast<long long>(lo) - 2);
        long long p1 = std::min(k.q1, static_cast<long long>(hi) + 2);
        if (p0 >= p1) continue;
        // The coordinates are linear in q, so a run whose ends read within the margin reads
        // within it all along. Otherwise (no margin, or a slack wider than it) the run is
        // trimmed to the art exactly: the pixels inside the art form one run.
        if (pad == 0 || !in_margin(ua + p0 * step_u, va + p0 * step_v) ||
            !in_margin(ua + (p1 - 1) * step_u, va + (p1 - 1) * step_v)) {
            while (p0 < p1 && !inside(ua + p0 * step_u, va + p0 * step_v)) ++p0;
            while (p1 > p0 && !inside(ua + (p1 - 1) * step_u, va + (p1 - 1) * step_v)) --p1;
        }
        if (p0 < p1)
            row(r, p0, p1, ua + p0 * step_u + pad_fixed, va + p0 * step_v + pad_fixed, step_u, step_v);
    }
}

// Samples the art over the key's box into the stamp.
void build_stamp(Canvas::Stamp& st, const ArtFrame& a, const TurnKey& k) {
    st.key = k;
    keep_art(a, st.art, st.alpha);
    const long long rows = k.r1 - k.r0, cols = k.q1 - k.q0;
    st.run0.assign(static_cast<std::size_t>(rows), 0);
    st.run1.assign(static_cast<std::size_t>(rows), 0);
    // Only the runs are ever read, so the rest of the grid needs no clearing.
    st.idx.resize(static_cast<std::size_t>(rows * cols));
    st.ink.clear();
    st.ink_at.assign(static_cast<std::size_t>(rows) + 1, 0);
    bool has_ink[256] = {};
    for (int i = 1; i < std::min(a.palette_size, 256); ++i) has_ink[i] = a.palette[i].a != 0;
    long long last = k.r0;  // rows before this one have their ink_at set
    // In locals: the stores below could otherwise alias them and force a reload per pixel.
    const std::uint8_t* const pix = a.sample;
    const std::size_t aw = a.stride;
    walk_turned(a, k, k.r0, k.r1,
                [&](long long r, long long p0, long long p1, long long u, long long v,
                    long long su, long long sv) {
                    const auto row = static_cast<std::size_t>(r - k.r0);
                    for (; last <= r; ++last)
                        st.ink_at[static_cast<std::size_t>(last - k.r0)] =
                            static_cast<std::uint32_t>(st.ink.size());
                    st.run0[row] = static_cast<std::int32_t>(p0);
                    st.run1[row] = static_cast<std::int32_t>(p1);
                    std::uint8_t* const out = st.idx.data() + row * static_cast<std::size_t>(cols) +
                                              static_cast<std::size_t>(p0 - k.q0);
                    const long long n = p1 - p0;
                    // The stretches' ends are noted as the samples cross between ink and none
                    // (a few times a row, so the test is well predicted).
                    bool in_ink = false;
                    for (long long q = 0; q < n; ++q, u += su, v += sv) {
                        const std::uint8_t ix = pix[static_cast<std::size_t>(v >> 32) * aw +
                                                    static_cast<std::size_t>(u >> 32)];
                        out[q] = ix;
                        if (has_ink[ix] != in_ink) {
                            in_ink = !in_ink;
                            st.ink.push_back(static_cast<std::int32_t>(p0 + q));
                        }
                    }
                    if (in_ink) st.ink.push_back(static_cast<std::int32_t>(p1));
                });
    for (; last <= k.r1; ++last)
        st.ink_at[static_cast<std::size_t>(last - k.r0)] = static_cast<std::uint32_t>(st.ink.size());
    st.ink_q0 = st.ink_r0 = std::numeric_limits<long long>::max();
    st.ink_q1 = st.ink_r1 = std::numeric_limits<long long>::min();
    for (long long r = k.r0; r < k.r1; ++r) {
        const auto row = static_cast<std::size_t>(r - k.r0);
        const std::uint32_t i0 = st.ink_at[row], i1 = st.ink_at[row + 1];
        if (i0 == i1) continue;
        st.ink_q0 = std::min<long long>(st.ink_q0, st.ink[i0]);  // stretches run left to right
        st.ink_q1 = std::max<long long>(st.ink_q1, st.ink[i1 - 1]);
        st.ink_r0 = std::min(st.ink_r0, r);
        st.ink_r1 = r + 1;
    }
    if (st.ink_r0 >= st.ink_r1) st.ink_q0 = st.ink_r0 = st.ink_q1 = st.ink_r1 = 0;  // no ink
}

// The art offsets (v >> 32) * stride + (u >> 32) of m samples from (u, v): both halves are
// non-negative (walk_turned's promise), so the unsigned shifts agree with the signed ones,
// and the loop vectorises, leaving the caller's loop only the look-ups.
inline void art_offsets(std::uint32_t* off, long long m, long long& u, long long& v, long long su,
                        long long sv, std::uint32_t aw) {
    auto uu = static_cast<std::uint64_t>(u), vv = static_cast<std::uint64_t>(v);
    const auto du = static_cast<std::uint64_t>(su), dv = static_cast<std::uint64_t>(sv);
    for (long long q = 0; q < m; ++q) {
        off[q] = static_cast<std::uint32_t>(vv >> 32) * aw + static_cast<std::uint32_t>(uu >> 32);
        uu += du;
        vv += dv;
    }
    u = static_cast<long long>(uu);
    v = static_cast<long long>(vv);
}

// A run of n samples from (u, v) in chunks that fit a buffer on the stack: calls
// f(first, m, off) with the art offsets of samples [first, first + m).
constexpr long long kChunk = 128;
template <class F>
void in_chunks(long long n, long long u, long long v, long long su, long long sv, std::uint32_t aw, F&& f) {
    std::uint32_t off[kChunk];
    for (long long first = 0; first < n; first += kChunk) {
        const long long m = std::min(kChunk, n - first);
        art_offsets(off, m, u, v, su, sv, aw);
        f(first, m, off);
    }
}

// --- Eight samples at a time, where the processor has AVX2 ---------------------------------
//
// The turned draws' loops spend most of their time working out art offsets and looking
// samples up one by one. With AVX2 a row goes eight samples at a time: the offsets kept in
// 32-bit lanes (below), the samples fetched with one gather, and the canvas written with
// 32-byte stores. The same samples, the same pixels; the default build stays plain x86-64,
// and these run only where the processor has them.
#ifdef ORB_CANVAS_AVX2
std::atomic<bool> wide_allowed{true};

bool avx2_on_board() {
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}

bool has_avx2() { return avx2_on_board() && wide_allowed.load(std::memory_order_relaxed); }

// A turned draw's steps for eight lanes. Lane j of a row starts at the row's (u, v) plus j
// steps; after that each lane keeps its coordinates' fractions (top bit flipped, so that
// "it carried" is a signed compare) and the art offset itself: eight steps add the whole
// parts' share to the offset, one more where u's fraction carries and a stride more where
// v's does. That is the same 32.32 sum kept in another form, so the offsets are exact.
struct TurnLanes {
    static constexpr std::uint32_t kFlip = 0x80000000u;
    alignas(32) std::uint32_t u_lo[8], u_hi[8], v_lo[8], v_hi[8];  // j steps, in halves
    std::uint32_t step_u, step_v;  // eight steps' fractions
    std::uint32_t whole;           // eight steps' whole parts, as an offset
    std::uint32_t stride;
    TurnLanes(long long su, long long sv, std::uint32_t aw) : stride(aw) {
        const auto du = static_cast<std::uint64_t>(su), dv = static_cast<std::uint64_t>(sv);
        for (std::uint64_t j = 0; j < 8; ++j) {
            u_lo[j] = static_cast<std::uint32_t>(du * j);
            u_hi[j] = static_cast<std::uint32_t>((du * j) >> 32);
            v_lo[j] = static_cast<std::uint32_t>(dv * j);
            v_hi[j] = static_cast<std::uint32_t>((dv * j) >> 32);
        }
        step_u = static_cast<std::uint32_t>(du * 8);
        step_v = static_cast<std::uint32_t>(dv * 8);
        whole = static_cast<std::uint32_t>((dv * 8) >> 32) * aw + static_cast<std::uint32_t>((du * 8) >> 32);
    }
};

// Eight lanes of one row, from its first sample at (u, v): offsets, and the next eight.
struct LaneWalk {
    __m256i fu, fv, off;
    __m256i step_u, step_v, carried_u, carried_v, whole, stride;

    ORB_AVX2 LaneWalk(const TurnLanes& l, long long u, long long v) {
        __m256i hu, hv;
        start(l.u_lo, l.u_hi, u, fu, hu);
        start(l.v_lo, l.v_hi, v, fv, hv);
        stride = _mm256_set1_epi32(static_cast<int>(l.stride));
        off = _mm256_add_epi32(_mm256_mullo_epi32(hv, stride), hu);
        const __m256i flip = _mm256_set1_epi32(static_cast<int>(TurnLanes::kFlip));
        step_u = _mm256_set1_epi32(static_cast<int>(l.step_u));
        step_v = _mm256_set1_epi32(static_cast<int>(l.step_v));
        carried_u = _mm256_xor_si256(step_u, flip);
        carried_v = _mm256_xor_si256(step_v, flip);
        whole = _mm256_set1_epi32(static_cast<int>(l.whole));
    }
    // One coordinate of the eight lanes: at + j steps, as a flipped fraction and a whole part.
    ORB_AVX2 static void start(const std::uint32_t* lo, const std::uint32_t* hi, long long at,
                               __m256i& frac, __m256i& whole_part) {
        const __m256i flip = _mm256_set1_epi32(static_cast<int>(TurnLanes::kFlip));
        const auto x = static_cast<std::uint64_t>(at);
        const __m256i jl = _mm256_load_si256(reinterpret_cast<const __m256i*>(lo));
        const __m256i jh = _mm256_load_si256(reinterpret_cast<const __m256i*>(hi));
        const __m256i l = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(x))), jl);
        // The low halves' sum wrapped where it came out below what was added.
        const __m256i carry = _mm256_cmpgt_epi32(_mm256_xor_si256(jl, flip), _mm256_xor_si256(l, flip));
        whole_part = _mm256_sub_epi32(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(x >> 32)), jh), carry);
        frac = _mm256_xor_si256(l, flip);
    }
    ORB_AVX2 void next() {
        fu = _mm256_add_epi32(fu, step_u);
        fv = _mm256_add_epi32(fv, step_v);
        const __m256i cu = _mm256_cmpgt_epi32(carried_u, fu), cv = _mm256_cmpgt_epi32(carried_v, fv);
        off = _mm256_add_epi32(_mm256_sub_epi32(_mm256_add_epi32(off, whole), cu), _mm256_and_si256(cv, stride));
    }
};

// The lanes below `left` of eight: a row's last, partial group.
ORB_AVX2 inline __m256i first_lanes(long long left) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(left)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Solid art from its copy in colours: ink (alpha 255, top bit set) replaces the canvas.
ORB_AVX2 void turned_solid_row_avx2(std::uint32_t* line, long long n, long long u, long long v,
                                    const TurnLanes& l, const std::uint32_t* colours) {
    LaneWalk w(l, u, v);
    const auto* base = reinterpret_cast<const int*>(colours);
    long long q = 0;
    for (; q + 8 <= n; q += 8, w.next()) {
        const __m256i c = _mm256_i32gather_epi32(base, w.off, 4);
        auto* to = reinterpret_cast<__m256i*>(line + q);
        const __m256i ink = _mm256_srai_epi32(c, 31);
        _mm256_storeu_si256(to, _mm256_or_si256(c, _mm256_andnot_si256(ink, _mm256_loadu_si256(to))));
    }
    if (q < n) {
        const __m256i m = first_lanes(n - q);
        const __m256i c = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, w.off, m, 4);
        auto* to = reinterpret_cast<int*>(line + q);
        const __m256i ink = _mm256_srai_epi32(c, 31);
        _mm256_maskstore_epi32(to, m, _mm256_or_si256(c, _mm256_andnot_si256(ink, _mm256_maskload_epi32(to, m))));
    }
}

// The lanes of eight picked by a bit each, blended through the table: see-through art over
// something other than the clear colour (a star behind it, another sprite).
ORB_AVX2 void blend_lanes(std::uint32_t* line, unsigned lanes, __m256i off,
                          const std::uint8_t* pix, const BlendTable& table) {
    alignas(32) std::uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), off);
    for (; lanes != 0; lanes &= lanes - 1) {
        const int j = __builtin_ctz(lanes);
        table.put(line[j], pix[at[j]]);
    }
}

// See-through art over the clear colour: where the canvas shows that colour the art's colour
// blended over it is read ready-made; any other pixel is blended through the table.
ORB_AVX2 void turned_over_row_avx2(std::uint32_t* line, long long n, long long u,
                                   long long v, const TurnLanes& l,
                                   const std::uint32_t* over, std::uint32_t backdrop,
                                   const std::uint8_t* pix, const BlendTable& table) {
    LaneWalk w(l, u, v);
    const auto* base = reinterpret_cast<const int*>(over);
    const __m256i back = _mm256_set1_epi32(static_cast<int>(backdrop));
    long long q = 0;
    for (; q + 8 <= n; q += 8, w.next()) {
        auto* to = reinterpret_cast<__m256i*>(line + q);
        const __m256i was = _mm256_loadu_si256(to);
        const __m256i bare = _mm256_cmpeq_epi32(was, back);
        _mm256_storeu_si256(to, _mm256_mask_i32gather_epi32(was, base, w.off, bare, 4));
        const auto others = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(bare))) ^ 0xFFu;
        if (others != 0) blend_lanes(line + q, others, w.off, pix, table);
    }
    if (q < n) {
        // Masked loads and stores are slow on some processors: only for the last few.
        const __m256i m = first_lanes(n - q);
        auto* to = reinterpret_cast<int*>(line + q);
        const __m256i was = _mm256_maskload_epi32(to, m);
        const __m256i bare = _mm256_and_si256(_mm256_cmpeq_epi32(was, back), m);
        _mm256_maskstore_epi32(to, m, _mm256_mask_i32gather_epi32(was, base, w.off, bare, 4));
        const __m256i other = _mm256_andnot_si256(bare, m);
        const auto others = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(other)));
        if (others != 0) blend_lanes(line + q, others, w.off, pix, table);
    }
}

// A row of samples into a grid, in the art's colours (0 where there is no ink).
ORB_AVX2 void turned_sample_row_avx2(std::uint32_t* out, long long n, long long u, long long v,
                                     const TurnLanes& l, const std::uint32_t* colours) {
    LaneWalk w(l, u, v);
    const auto* base = reinterpret_cast<const int*>(colours);
    long long q = 0;
    for (; q + 8 <= n; q += 8, w.next())
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + q), _mm256_i32gather_epi32(base, w.off, 4));
    if (q < n) {
        const __m256i m = first_lanes(n - q);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + q), m,
                               _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, w.off, m, 4));
    }
}

ORB_AVX2 inline __m256i load8(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// One row of an outline's composite (see outline_composite), eight pixels at a time.
ORB_AVX2 void outline_row_avx2(std::uint32_t* line, const std::uint32_t* own,
                               const std::uint32_t* const (&shifted)[4], long long n,
                               std::uint32_t white) {
    const __m256i wv = _mm256_set1_epi32(static_cast<int>(white));
    long long x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i c = load8(own + x);
        const __m256i mc = _mm256_srai_epi32(c, 31);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(load8(shifted[0] + x), load8(shifted[1] + x)),
                                            _mm256_or_si256(load8(shifted[2] + x), load8(shifted[3] + x)));
        const __m256i mo = _mm256_srai_epi32(any, 31);
        auto* to = reinterpret_cast<__m256i*>(line + x);
        const __m256i keep = _mm256_andnot_si256(_mm256_or_si256(mc, mo), _mm256_loadu_si256(to));
        const __m256i outline = _mm256_andnot_si256(mc, _mm256_and_si256(wv, mo));
        _mm256_storeu_si256(to, _mm256_or_si256(_mm256_or_si256(c, outline), keep));
    }
    for (; x < n; ++x) {
        const std::uint32_t c = own[x];
        const auto mc = static_cast<std::uint32_t>(static_cast<std::int32_t>(c) >> 31);
        const auto mo = static_cast<std::uint32_t>(
            static_cast<std::int32_t>(shifted[0][x] | shifted[1][x] | shifted[2][x] | shifted[3][x]) >> 31);
        line[x] = c | (white & mo & ~mc) | (line[x] & ~(mc | mo));
    }
}
#endif

// Samples and draws in one go, clipped to the canvas, for a turn not worth keeping: the same
// coordinates as a stamp's, so the same pixels. Gives the box of the runs it sampled.
//
// Half of a run frame goes here, and its loops' speed moves by some 10 % with where the code
// happens to land; started on a cache line, the loops keep their place whatever is edited
// elsewhere in the file.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((aligned(64)))
#endif
Rect draw_turned_now(std::uint32_t* px, const ArtFrame& a, const TurnKey& k, long long ox,
                     long long oy) {
    const std::uint32_t* const colours = a.colours;
    const long long r0 = std::max(k.r0, -oy), r1 = std::min(k.r1, kH - oy);
    // In locals: the canvas stores could otherwise alias them and force a reload per pixel.
    const std::uint8_t* const pix = a.sample;
    const std::size_t aw = a.stride;
    const auto aw32 = static_cast<std::uint32_t>(a.stride);
    const bool is_solid = a.solid && colours != nullptr;
    LazyBlendTable blending;
    const BlendTable* const table = is_solid ? nullptr : &blending.get(a.inks, a.ink_count);
    bool see_through = true;  // no ink replaces the canvas outright
    for (unsigned i = 0; i < a.ink_count; ++i) see_through = see_through && a.inks[i].weight < kOpaque;
    const std::uint32_t* const over_art = a.over;
    const bool over_backdrop = table && see_through && over_art != nullptr;
    const std::uint32_t backdrop = a.over_backdrop;
#ifdef ORB_CANVAS_AVX2
    const bool wide = (is_solid || over_backdrop) && has_avx2();
    std::optional<TurnLanes> lanes;  // made on the first row, from its steps
#endif
    // The runs' box about the origin; rows come in order.
    long long q_lo = std::numeric_limits<long long>::max(), q_hi = std::numeric_limits<long long>::min();
    long long r_first = 0, r_last = 0;
    bool any = false;
    walk_turned(a, k, r0, r1,
                [&](long long r, long long p0, long long p1, long long u, long long v,
                    long long su, long long sv) {
                    const long long c0 = std::max(p0, -ox), c1 = std::min(p1, kW - ox);
                    if (c0 >= c1) return;
                    q_lo = std::min(q_lo, c0);
                    q_hi = std::max(q_hi, c1);
                    if (!any) r_first = r, any = true;
                    r_last = r;
                    u += (c0 - p0) * su;
                    v += (c0 - p0) * sv;
                    std::uint32_t* line = px + (oy + r) * kW + (ox + c0);
                    const long long n = c1 - c0;
#ifdef ORB_CANVAS_AVX2
                    if (wide) {
                        if (!lanes) lanes.emplace(su, sv, aw32);
                        if (is_solid) {
                            turned_solid_row_avx2(line, n, u, v, *lanes, colours);
                        } else {
                            turned_over_row_avx2(line, n, u, v, *lanes, over_art, backdrop, pix, *table);
                        }
                        return;
                    }
#endif
                    if (is_solid) {
                        // Sampled into a buffer first and then laid down, so the look-ups
                        // never wait on the canvas, and the laying down vectorises: real
                        // colours carry alpha 255, the top bit telling ink from none.
                        in_chunks(n, u, v, su, sv, aw32, [&](long long first, long long m, std::uint32_t* buf) {
                            for (long long q = 0; q < m; ++q) buf[q] = colours[buf[q]];
                            std::uint32_t* to = line + first;
                            for (long long q = 0; q < m; ++q) {
                                const auto ink = static_cast<std::uint32_t>(static_cast<std::int32_t>(buf[q]) >> 31);
                                to[q] = buf[q] | (to[q] & ~ink);
                            }
                        });
                        return;
                    }
                    if (!see_through) {
                        // Mostly opaque art with a see-through ink or two: the tests per
                        // pixel are well predicted and cheaper than blending every pixel.
                        for (long long q = 0; q < n; ++q, u += su, v += sv)
                            table->put(line[q], pix[static_cast<std::size_t>(v >> 32) * aw +
                                                    static_cast<std::size_t>(u >> 32)]);
                        return;
                    }
                    if (over_backdrop) {
                        // Over the colour the canvas was cleared to, which is most of what a
                        // see-through sprite at the back covers, the art's colours blended
                        // over it are read ready-made; elsewhere the blend as below.
                        in_chunks(n, u, v, su, sv, aw32, [&](long long first, long long m, const std::uint32_t* at) {
                            std::uint32_t* to = line + first;
                            // A stretch wholly over that colour (the usual case) needs no
                            // test per pixel: looked for first, in a loop that vectorises.
                            std::uint32_t differs = 0;
                            for (long long q = 0; q < m; ++q) differs |= to[q] ^ backdrop;
                            if (differs == 0) {
                                for (long long q = 0; q < m; ++q) to[q] = over_art[at[q]];
                                return;
                            }
                            for (long long q = 0; q < m; ++q) {
                                if (to[q] == backdrop) {
                                    to[q] = over_art[at[q]];
                                } else {
                                    table->put(to[q], pix[at[q]]);
                                }
                            }
                        });
                        return;
                    }
                    // See-through art (a faded sprite): the same split as above, each
                    // sample's source half and weight looked up first, then one formula for
                    // every pixel, which at weight 0 gives the canvas back bit for bit and
                    // at 256 the colour, so it needs no test.
                    std::uint32_t rb[kChunk], ga[kChunk], keep[kChunk];
                    for (long long first = 0; first < n; first += kChunk) {
                        const long long m = std::min(kChunk, n - first);
                        for (long long q = 0; q < m; ++q, u += su, v += sv) {
                            const unsigned ix = pix[static_cast<std::size_t>(v >> 32) * aw +
                                                    static_cast<std::size_t>(u >> 32)];
                            rb[q] = table->src_rb[ix];
                            ga[q] = table->src_ga[ix];
                            keep[q] = table->inv[ix];
                        }
                        std::uint32_t* to = line + first;
                        for (long long q = 0; q < m; ++q) {
                            const std::uint32_t x = to[q], k = keep[q];
                            to[q] = (((x & kLaneMask) * k + rb[q]) >> 8 & kLaneMask) |
                                    ((((x >> 8) & kLaneMask) * k + ga[q]) & ~kLaneMask);
                        }
                    }
                });
    if (!any) return Rect{};
    return Rect{ox + q_lo, oy + r_first, ox + q_hi, oy + r_last + 1};
}

// Lays the stamp down with its origin at (ox, oy), clipped to the canvas.
void draw_stamp(std::uint32_t* px, const Canvas::Stamp& st, const ArtFrame& a, long long ox,
                long long oy) {
    const TurnKey& k = st.key;
    const long long cols = k.q1 - k.q0;
    const long long r_lo = std::max(k.r0, -oy), r_hi = std::min(k.r1, kH - oy);
    if (a.uniform) {
        // Every index with ink lays the same ink down: fill the stretches.
        const Ink* ink = nullptr;
        for (unsigned i = 1; i < a.ink_count && !ink; ++i)
            if (a.inks[i].weight != 0) ink = &a.inks[i];
        if (!ink) return;
        for (long long r = r_lo; r < r_hi; ++r) {
            const auto row = static_cast<std::size_t>(r - k.r0);
            std::uint32_t* line = px + (oy + r) * kW + ox;
            for (std::uint32_t i = st.ink_at[row]; i < st.ink_at[row + 1]; i += 2) {
                const long long q0 = std::max<long long>(st.ink[i], -ox);
                const long long q1 = std::min<long long>(st.ink[i + 1], kW - ox);
                if (q0 < q1) fill_span(line + q0, static_cast<int>(q1 - q0), *ink);
            }
        }
        return;
    }
    if (a.solid && st.coloured) {
        // Coloured for these inks already: each stretch is one copy.
        for (long long r = r_lo; r < r_hi; ++r) {
            const auto row = static_cast<std::size_t>(r - k.r0);
            const std::uint32_t* from = st.colour.data() + st.colour_at[row];
            std::uint32_t* to = px + (oy + r) * kW + ox;
            for (std::uint32_t i = st.ink_at[row]; i < st.ink_at[row + 1]; i += 2) {
                const long long s0 = st.ink[i], s1 = st.ink[i + 1];
                const long long q0 = std::max<long long>(s0, -ox);
                const long long q1 = std::min<long long>(s1, kW - ox);
                if (q0 < q1)
                    std::memcpy(to + q0, from + (q0 - s0), static_cast<std::size_t>(q1 - q0) * sizeof *to);
                from += s1 - s0;
            }
        }
        return;
    }
    std::uint32_t solid[256];
    if (a.solid) solid_colors(a, solid);
    LazyBlendTable blending;  // made on the first row that needs it
    for (long long r = r_lo; r < r_hi; ++r) {
        const auto row = static_cast<std::size_t>(r - k.r0);
        const long long p0 = std::max<long long>(st.run0[row], -ox);
        const long long p1 = std::min<long long>(st.run1[row], kW - ox);
        if (p0 >= p1) continue;
        const std::uint8_t* in = st.idx.data() + row * static_cast<std::size_t>(cols) +
                                 static_cast<std::size_t>(p0 - k.q0);
        std::uint32_t* line = px + (oy + r) * kW + (ox + p0);
        const long long n = p1 - p0;
        if (a.solid) {
            // Solid: the stretches with ink are exactly the pixels that replace the canvas,
            // so they are copied through the table without a test.
            const std::uint8_t* at = st.idx.data() + row * static_cast<std::size_t>(cols);
            std::uint32_t* to = px + (oy + r) * kW + ox;
            for (std::uint32_t i = st.ink_at[row]; i < st.ink_at[row + 1]; i += 2) {
                const long long q0 = std::max<long long>(st.ink[i], -ox);
                const long long q1 = std::min<long long>(st.ink[i + 1], kW - ox);
                for (long long q = q0; q < q1; ++q) to[q] = solid[at[q - k.q0]];
            }
            continue;
        }
        const BlendTable& table = blending.get(a.inks, a.ink_count);
        for (long long q = 0; q < n; ++q) table.put(line[q], in[q]);
    }
}

// The turned box about the origin, with a pixel of slack each side; the exact trim of each
// row's run takes the slack away again.
TurnKey turn_box(const ArtFrame& a, double sx, double sy, double c, double s) {
    double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
    for (int cu = 0; cu <= 1; ++cu) {
        for (int cv = 0; cv <= 1; ++cv) {
            const double X = ((cu ? a.width : 0) - a.origin_x) * sx;
            const double Y = ((cv ? a.height : 0) - a.origin_y) * sy;
            const double tx = X * c + Y * s, ty = -X * s + Y * c;
            min_x = std::min(min_x, tx);
            max_x = std::max(max_x, tx);
            min_y = std::min(min_y, ty);
            max_y = std::max(max_y, ty);
        }
    }
    return TurnKey{a.pixels, a.palette, a.width, a.height, a.origin_x, a.origin_y, sx, sy, c, s,
                   round_px(min_x) - 1, round_px(min_y) - 1, round_px(max_x) + 1, round_px(max_y) + 1};
}

// Pictures bigger than this are sampled only where they meet the canvas, and not kept.
constexpr long long kMaxStampPixels = 512 * 512;

// Art of at least this many pixels is drawn turned through its ink outline.
constexpr long long kMinHullArea = 32 * 32;

// Whole block sizes up to this go through the span path; beyond, the general one copes.
constexpr double kMaxBlock = 4096;

bool whole_block(double v) { return v >= 1 && v <= kMaxBlock && v == std::floor(v); }

// --- Text --------------------------------------------------------------------------------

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

}  // namespace

// A laid-out text: where each line's pen starts for a given x, and the runs of ink of its
// glyphs, worked out once and then laid down by every pass of a draw (shadow, rim, face).
struct Canvas::TextLayout {
    struct Line {
        int width;                  // canvas units, as line_width gives it
        std::size_t first, count;   // its runs in `runs`
        long long ink_x0, ink_x1;   // what its runs span across, from the pen start
    };
    // One row of ink across [x0, x1) and `rows` art rows down from y, in canvas units from
    // the line's pen start and top, in the order the glyphs put them down.
    struct Run {
        long long x0, x1, y, rows;
    };
    std::vector<Line> lines;
    std::vector<Run> runs;
    long long ink_y0 = 0, ink_y1 = 0;  // what every line's runs span down, from its top
    // What it was laid out from; a face that is not one of the compiled-in ones (whose
    // glyphs never change) is never looked up again.
    const assets::Face* face = nullptr;
    int scale = 0;
    std::string text;
};

namespace {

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

// Refills [x0, x1) x [y0, y1), inside the canvas, in one colour, for a clear that refills only
// what was drawn over. A box's rows are too short for the string store, and fill_solid's
// 16-byte stores take about a third longer a pixel than the whole-canvas fill, which would
// leave little of the gain; 32-byte stores, where the processor has them, match its speed.
#ifdef ORB_CANVAS_AVX2
ORB_AVX2 void refill_avx2(std::uint32_t* px, int x0, int y0, int x1, int y1, std::uint32_t color) {
    const __m256i v = _mm256_set1_epi32(static_cast<int>(color));
    const auto n = static_cast<std::size_t>(x1 - x0);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* p = px + static_cast<std::size_t>(y) * kW + x0;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
        for (; i < n; ++i) p[i] = color;
    }
}

#endif

// In the browser a fill stores at most 16 bytes an instruction, while a copy (memory.copy,
// with bulk memory) is the host's own memmove: there the clear is quicker laying rows down as
// copies of one row in the colour. Without bulk memory (the plain web build) a long copy is a
// call out to the page's script, so that build keeps the fill. Natively the string store and
// the 32-byte stores above are quicker than copies, so they stay.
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

void Canvas::fill_rect(float x0, float y0, float x1, float y1, Color c, float alpha) {
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return;
    const int a = mul255(c.a, alpha255(alpha));
    if (a == 0) return;
    const Rect box{round_px(x0), round_px(y0), round_px(x1), round_px(y1)};
    drawn_.add(box.x0, box.y0, box.x1, box.y1);
    fill_block(px_.data(), box.x0, box.y0, box.x1, box.y1,
               SpanInk(Ink{pack(c.r, c.g, c.b, 255), weight_of(a)}));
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
        std::uint32_t colour[256];
        solid_colors(out.art, colour);
        const unsigned used = out.art.ink_count;  // the table is 0 from here on
        if (hull->coloured_count != used ||
            std::memcmp(hull->coloured_inks, colour, used * sizeof colour[0]) != 0) {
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

void Canvas::draw_outlined(const std::array<SpriteDraw, 4>& silhouettes, const SpriteDraw& sprite) {
    auto one_by_one = [&] {
        for (const SpriteDraw& d : silhouettes) draw_sprite(d);
        draw_sprite(sprite);
    };
    // One pass gives the five draws' pixels when each either covers a pixel outright or
    // leaves it alone: then the sprite wins wherever it has ink, a silhouette elsewhere.
    const Color sil = silhouettes[0].silhouette_color;
    if (sprite.silhouette || sil.a != 255 || alpha255(sprite.alpha) != 255) return one_by_one();
    for (const SpriteDraw& d : silhouettes) {
        if (!d.silhouette || d.silhouette_color != sil || d.sprite != sprite.sprite ||
            d.frame != sprite.frame || d.xscale != sprite.xscale || d.yscale != sprite.yscale ||
            d.angle != sprite.angle || alpha255(d.alpha) != 255 || !std::isfinite(d.x) ||
            !std::isfinite(d.y))
            return one_by_one();
    }
    Prepared p;
    if (!prepare(sprite, p)) return one_by_one();
    if (!p.art.solid) return one_by_one();
    long long dx[4], dy[4];
    for (std::size_t i = 0; i < 4; ++i) {
        dx[i] = round_px(silhouettes[i].x) - p.ox;
        dy[i] = round_px(silhouettes[i].y) - p.oy;
        // Far apart they are no outline, and the stamp's reach below would not cover them.
        if (std::abs(dx[i]) > kW || std::abs(dy[i]) > kH) return one_by_one();
    }
    if (p.axis) {
        if (!draw_outlined_axis(p, dx, dy, pack(sil.r, sil.g, sil.b, 255))) one_by_one();
        return;
    }
    // Sampled now whatever the canvas shows of the sprite itself: a silhouette may show
    // where the sprite does not.
    std::uint32_t solid[256];
    solid_colors(p.art, solid);
    const std::uint32_t white = pack(sil.r, sil.g, sil.b, 255);
    if (outline_composite(p, solid, dx, dy, white)) return;
    Stamp* st = stamp_for(p.art, p.ox, p.oy, p.sx, p.sy, p.c, p.s, true, /*whole_only=*/true);
    if (st == nullptr) return one_by_one();  // too big to keep whole: not worth the bother
    const TurnKey& k = st->key;
    const auto cols = static_cast<std::size_t>(k.q1 - k.q0);

    const Rect reach = reach_of(dx, dy);
    const long long dx0 = reach.x0, dx1 = reach.x1, dy0 = reach.y0, dy1 = reach.y1;
    // The sprite's ink and the four shifted copies of it.
    drawn_.add(p.ox + st->ink_q0 + dx0, p.oy + st->ink_r0 + dy0, p.ox + st->ink_q1 + dx1,
               p.oy + st->ink_r1 + dy1);
    const long long r_lo = std::max(k.r0 + dy0, -p.oy), r_hi = std::min(k.r1 + dy1, kH - p.oy);
    const long long c_lo = -p.ox, c_hi = kW - p.ox;  // the canvas, about the origin
    std::uint32_t* const px = px_.data();
    for (long long r = r_lo; r < r_hi; ++r) {
        // The silhouettes' stretches on this row, merged.
        spans_.clear();
        for (std::size_t i = 0; i < 4; ++i) {
            const long long sr = r - dy[i];
            if (sr < k.r0 || sr >= k.r1) continue;
            const auto row = static_cast<std::size_t>(sr - k.r0);
            for (std::uint32_t j = st->ink_at[row]; j < st->ink_at[row + 1]; j += 2) {
                const long long a0 = std::max<long long>(st->ink[j] + dx[i], c_lo);
                const long long a1 = std::min<long long>(st->ink[j + 1] + dx[i], c_hi);
                if (a0 < a1) {
                    spans_.push_back(static_cast<std::int32_t>(a0));
                    spans_.push_back(static_cast<std::int32_t>(a1));
                }
            }
        }
        const bool sprite_row = r >= k.r0 && r < k.r1;
        const auto row = static_cast<std::size_t>(sprite_row ? r - k.r0 : 0);
        const std::uint32_t s0 = sprite_row ? st->ink_at[row] : 0, s1 = sprite_row ? st->ink_at[row + 1] : 0;
        if (spans_.empty() && s0 == s1) continue;
        std::uint32_t* const line = px + (p.oy + r) * kW + p.ox;
        // Sorted by start (a handful per row), then filled; the sprite's own ink is left out,
        // as the sprite covers it next.
        const std::size_t n = spans_.size() / 2;
        for (std::size_t i = 1; i < n; ++i) {
            for (std::size_t j = i; j > 0 && spans_[2 * j - 2] > spans_[2 * j]; --j) {
                std::swap(spans_[2 * j - 2], spans_[2 * j]);
                std::swap(spans_[2 * j - 1], spans_[2 * j + 1]);
            }
        }
        std::uint32_t next = s0;  // the first sprite stretch not wholly left of the fill
        auto fill = [&](long long f0, long long f1) {
            // [f0, f1) minus the sprite's stretches (sorted and apart).
            while (next < s1 && st->ink[next + 1] <= f0) next += 2;
            for (std::uint32_t j = next; j < s1 && f0 < f1; j += 2) {
                const long long b0 = st->ink[j], b1 = st->ink[j + 1];
                if (b0 >= f1) break;
                if (b0 > f0) fill_solid(line + f0, static_cast<std::size_t>(b0 - f0), white);
                f0 = std::max(f0, b1);
            }
            if (f0 < f1) fill_solid(line + f0, static_cast<std::size_t>(f1 - f0), white);
        };
        long long m0 = 0, m1 = 0;
        bool open = false;
        for (std::size_t i = 0; i < n; ++i) {
            const long long a0 = spans_[2 * i], a1 = spans_[2 * i + 1];
            if (open && a0 <= m1) {
                m1 = std::max(m1, a1);
                continue;
            }
            if (open) fill(m0, m1);
            m0 = a0, m1 = a1, open = true;
        }
        if (open) fill(m0, m1);
        // The sprite: its stretches of ink replace the canvas.
        const std::uint8_t* at = st->idx.data() + row * cols;
        for (std::uint32_t j = s0; j < s1; j += 2) {
            const long long q0 = std::max<long long>(st->ink[j], c_lo);
            const long long q1 = std::min<long long>(st->ink[j + 1], c_hi);
            for (long long q = q0; q < q1; ++q) line[q] = solid[at[q - k.q0]];
        }
    }
}

bool Canvas::outline_composite(const Prepared& p, const std::uint32_t (&solid)[256],
                               const long long (&dx)[4], const long long (&dy)[4],
                               std::uint32_t white) {
    // The sprite's colours laid out on a grid with a margin as wide as the offsets reach;
    // each canvas row is then the row's own colour, else the silhouettes' colour where one
    // of the four shifted rows has any, else the canvas: straight loops the compiler
    // vectorises, in place of stretches merged row by row. Real colours carry alpha 255, so
    // the top bit of a grid cell tells ink from none.
    constexpr long long kMaxReach = 16;
    long long pad = 0;
    for (std::size_t i = 0; i < 4; ++i) pad = std::max({pad, std::abs(dx[i]), std::abs(dy[i])});
    if (pad > kMaxReach) return false;
    const ArtFrame& a = p.art;
    const TurnKey k = turn_box(a, p.sx, p.sy, p.c, p.s);
    const long long cols = k.q1 - k.q0, rows = k.r1 - k.r0;
    if (cols * rows > kMaxStampPixels) return false;
    const long long ox = p.ox, oy = p.oy;
    const long long gw = cols + 2 * pad, gh = rows + 2 * pad;
    // pad + 1 blank rows above and below the grid, so that the four shifted reads below
    // stay inside the buffer; a shift sideways past a row's end reads the next row's
    // margin, which is blank too, so each row's silhouettes need no bounds of their own.
    const long long skirt = (pad + 1) * gw;
    outline_grid_.assign(static_cast<std::size_t>(gw * gh + 2 * skirt), 0u);
    // Each grid row's run of samples [lo, hi), empty (gw, 0) where it has none.
    outline_runs_.resize(static_cast<std::size_t>(2 * gh));
    for (long long y = 0; y < gh; ++y) outline_runs_[2 * y] = gw, outline_runs_[2 * y + 1] = 0;
    std::uint32_t* const grid = outline_grid_.data() + skirt;
    // Sampled straight into the grid: the same coordinates as a kept turn's, so the same
    // pixels, with no picture kept (an outlined sprite that turns rarely comes back).
    const std::uint8_t* const pix = a.sample;
    const std::uint32_t* const colours = a.colours;
    const auto aw32 = static_cast<std::uint32_t>(a.stride);
    // The box of the runs, about the origin; rows come in order.
    long long q_lo = k.q1, q_hi = k.q0, r_first = k.r1, r_last = k.r0;
#ifdef ORB_CANVAS_AVX2
    const bool wide = has_avx2();
    std::optional<TurnLanes> lanes;  // made on the first row, from its steps
#endif
    walk_turned(a, k, k.r0, k.r1,
                [&](long long r, long long p0, long long p1, long long u, long long v,
                    long long su, long long sv) {
                    const long long y = r - k.r0 + pad;
                    outline_runs_[2 * y] = pad + p0 - k.q0;
                    outline_runs_[2 * y + 1] = pad + p1 - k.q0;
                    q_lo = std::min(q_lo, p0);
                    q_hi = std::max(q_hi, p1);
                    r_first = std::min(r_first, r);
                    r_last = r;
                    std::uint32_t* const to = grid + y * gw + pad + (p0 - k.q0);
#ifdef ORB_CANVAS_AVX2
                    if (wide && colours) {
                        if (!lanes) lanes.emplace(su, sv, aw32);
                        turned_sample_row_avx2(to, p1 - p0, u, v, *lanes, colours);
                        return;
                    }
#endif
                    // The offsets a chunk at a time (a loop that vectorises), then only the
                    // look-ups, as for a turned draw.
                    in_chunks(p1 - p0, u, v, su, sv, aw32, [&](long long first, long long m, const std::uint32_t* at) {
                        std::uint32_t* const out = to + first;
                        if (colours) {
                            for (long long q = 0; q < m; ++q) out[q] = colours[at[q]];
                        } else {
                            for (long long q = 0; q < m; ++q) out[q] = solid[pix[at[q]]];
                        }
                    });
                });
    // The grid's cell (0, 0) lands here on the canvas; the rows and columns that show.
    const long long gx = ox + k.q0 - pad, gy = oy + k.r0 - pad;
    const long long x0 = std::max<long long>(0, -gx), x1 = std::min<long long>(gw, kW - gx);
    const long long y0 = std::max<long long>(0, -gy), y1 = std::min<long long>(gh, kH - gy);
    if (x0 >= x1 || y0 >= y1) return true;  // none of it on the canvas
    // What can change: the runs, and the four shifted copies of them.
    if (q_lo < q_hi) {
        const Rect reach = reach_of(dx, dy);
        drawn_.add(ox + q_lo + reach.x0, oy + r_first + reach.y0, ox + q_hi + reach.x1,
                   oy + r_last + 1 + reach.y1);
    }
    const long long* const run = outline_runs_.data();
    // Each silhouette's colour lands at a fixed distance along the grid's memory.
    const long long shift[4] = {dy[0] * gw + dx[0], dy[1] * gw + dx[1], dy[2] * gw + dx[2],
                                dy[3] * gw + dx[3]};
    for (long long y = y0; y < y1; ++y) {
        // Only the columns the row's own run or a shifted one reaches: elsewhere the grid
        // is blank in all five reads and the canvas stays as it is.
        long long lo = run[2 * y], hi = run[2 * y + 1];
        for (std::size_t i = 0; i < 4; ++i) {
            const long long sy = y - dy[i];
            if (sy < 0 || sy >= gh || run[2 * sy] >= run[2 * sy + 1]) continue;
            lo = std::min(lo, run[2 * sy] + dx[i]);
            hi = std::max(hi, run[2 * sy + 1] + dx[i]);
        }
        const long long a = std::max(x0, lo), b = std::min(x1, hi);
        if (a >= b) continue;
        const std::uint32_t* own = grid + y * gw + a;
        const std::uint32_t *n0 = own - shift[0], *n1 = own - shift[1], *n2 = own - shift[2],
                            *n3 = own - shift[3];
        std::uint32_t* line = px_.data() + (gy + y) * kW + (gx + a);
#ifdef ORB_CANVAS_AVX2
        if (wide) {
            outline_row_avx2(line, own, {n0, n1, n2, n3}, b - a, white);
            continue;
        }
#endif
        for (long long x = 0; x < b - a; ++x) {
            const std::uint32_t c = own[x];
            const auto mc = static_cast<std::uint32_t>(static_cast<std::int32_t>(c) >> 31);
            const auto mo = static_cast<std::uint32_t>(
                static_cast<std::int32_t>(n0[x] | n1[x] | n2[x] | n3[x]) >> 31);
            line[x] = c | (white & mo & ~mc) | (line[x] & ~(mc | mo));
        }
    }
    return true;
}

bool Canvas::draw_outlined_axis(const Prepared& p, const long long (&dx)[4], const long long (&dy)[4],
                                std::uint32_t white) {
    // Unturned whole-pixel blocks: silhouettes one block off land on the sprite's own block
    // grid, so the five draws are one picture at art size, a block wider each side, with the
    // silhouettes' colour as one more ink: the sprite's ink where it has ink, the colour
    // where a silhouette has, the canvas left alone elsewhere.
    const ArtFrame& a = p.art;
    const int bw = static_cast<int>(std::fabs(p.sx)), bh = static_cast<int>(std::fabs(p.sy));
    const bool mx = p.sx < 0, my = p.sy < 0;
    if (a.ink_count >= 256) return false;  // no index left for the silhouettes' colour
    int ox[4], oy[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (dx[i] % bw != 0 || dy[i] % bh != 0) return false;
        const long long kx = dx[i] / bw, ky = dy[i] / bh;
        if (kx < -1 || kx > 1 || ky < -1 || ky > 1) return false;
        ox[i] = static_cast<int>(kx);
        oy[i] = static_cast<int>(ky);
    }
    const int w = a.width + 2, h = a.height + 2;
    outline_art_.assign(static_cast<std::size_t>(w) * h, 0);
    // The sprite's art as its blocks fall on the canvas (mirrors applied), one cell of
    // margin all round.
    auto ink_at = [&](int k, int j) -> unsigned {  // block (k, j) of the sprite, or 0
        if (k < 0 || j < 0 || k >= a.width || j >= a.height) return 0;
        const unsigned idx = a.pixels[static_cast<std::size_t>(my ? a.height - 1 - j : j) * a.width +
                                      static_cast<std::size_t>(mx ? a.width - 1 - k : k)];
        return idx < a.ink_count && a.inks[idx].weight != 0 ? idx : 0;
    };
    const auto white_idx = static_cast<std::uint8_t>(a.ink_count);
    for (int j = 0; j < h; ++j) {
        for (int k = 0; k < w; ++k) {
            std::uint8_t out = static_cast<std::uint8_t>(ink_at(k - 1, j - 1));
            for (std::size_t i = 0; i < 4 && out == 0; ++i)
                if (ink_at(k - 1 - ox[i], j - 1 - oy[i]) != 0) out = white_idx;
            outline_art_[static_cast<std::size_t>(j) * w + k] = out;
        }
    }
    Ink inks[256];
    std::copy(a.inks, a.inks + a.ink_count, inks);
    inks[a.ink_count] = Ink{white, kOpaque};
    ArtFrame art = a;
    art.pixels = outline_art_.data();
    art.width = w;
    art.height = h;
    // Where the unmirrored picture's left and top edges land: one block out from the sprite's.
    art.origin_x = (mx ? a.width - a.origin_x : a.origin_x) + 1;
    art.origin_y = (my ? a.height - a.origin_y : a.origin_y) + 1;
    art.inks = inks;
    art.ink_count = a.ink_count + 1;
    const Rect box = draw_axis(px_.data(), art, p.ox, p.oy, bw, bh, false, false);
    drawn_.add(box.x0, box.y0, box.x1, box.y1);
    return true;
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

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

std::uint64_t bits_of(double d) {
    std::uint64_t b;
    d += 0.0;  // -0 and +0 are the same turn
    std::memcpy(&b, &d, sizeof b);
    return b;
}

std::uint64_t hash_of(const TurnKey& k) {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    h = mix(h, reinterpret_cast<std::uintptr_t>(k.pixels));
    h = mix(h, reinterpret_cast<std::uintptr_t>(k.palette));
    h = mix(h, static_cast<std::uint32_t>(k.width) | std::uint64_t{static_cast<std::uint32_t>(k.height)} << 32);
    h = mix(h, static_cast<std::uint32_t>(k.origin_x) | std::uint64_t{static_cast<std::uint32_t>(k.origin_y)} << 32);
    for (const double d : {k.sx, k.sy, k.c, k.s}) h = mix(h, bits_of(d));
    for (const long long v : {k.q0, k.r0, k.q1, k.r1}) h = mix(h, static_cast<std::uint64_t>(v));
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// Whether the stamp's colours are the ones these inks lay down (solid_colors' table).
bool coloured_for(const Canvas::Stamp& st, const ArtFrame& a) {
    if (!st.coloured || st.coloured_with.size() != a.ink_count) return false;
    for (unsigned i = 0; i < a.ink_count; ++i)
        if (st.coloured_with[i] != (a.inks[i].weight != 0 ? a.inks[i].color : 0u)) return false;
    return true;
}

// Lays the stamp's stretches out in the canvas colours of the art's inks.
void colour_stamp(Canvas::Stamp& st, const ArtFrame& a) {
    std::uint32_t solid[256];
    solid_colors(a, solid);
    st.coloured_with.assign(solid, solid + a.ink_count);
    const TurnKey& k = st.key;
    const auto rows = static_cast<std::size_t>(k.r1 - k.r0), cols = static_cast<std::size_t>(k.q1 - k.q0);
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < st.ink.size(); i += 2) n += static_cast<std::size_t>(st.ink[i + 1] - st.ink[i]);
    st.colour.resize(n);
    st.colour_at.resize(rows + 1);
    std::uint32_t* out = st.colour.data();
    for (std::size_t row = 0; row < rows; ++row) {
        st.colour_at[row] = static_cast<std::uint32_t>(out - st.colour.data());
        const std::uint8_t* at = st.idx.data() + row * cols - k.q0;
        for (std::uint32_t i = st.ink_at[row]; i < st.ink_at[row + 1]; i += 2)
            for (std::int32_t q = st.ink[i]; q < st.ink[i + 1]; ++q) *out++ = solid[at[q]];
    }
    st.colour_at[rows] = static_cast<std::uint32_t>(n);
    st.coloured = true;
}

}  // namespace

Canvas::TurnKeepStats Canvas::turn_keep_stats() const {
    if (!keep_) return {};
    return TurnKeepStats{keep_->turned, keep_->from_keep, keep_->bytes};
}

Canvas::Stamp* Canvas::stamp_for(const ArtFrame& a, long long ox, long long oy, double sx,
                                 double sy, double c, double s, bool sample_now, bool whole_only) {
    TurnKey k = turn_box(a, sx, sy, c, s);
    const bool whole = (k.q1 - k.q0) * (k.r1 - k.r0) <= kMaxStampPixels;
    if (whole_only && !whole) return nullptr;
    // Nothing of it on the canvas.
    if (!whole_only && (ox + k.q1 <= 0 || ox + k.q0 >= kW || oy + k.r1 <= 0 || oy + k.r0 >= kH))
        return nullptr;
    if (!whole) {
        k.q0 = std::max(k.q0, -ox);
        k.q1 = std::min(k.q1, kW - ox);
        k.r0 = std::max(k.r0, -oy);
        k.r1 = std::min(k.r1, kH - oy);
    }
    if (!keep_) keep_ = std::make_unique<TurnKeep>();
    TurnKeep& keep = *keep_;
    const bool colours = a.solid && !a.uniform;  // laid down pre-coloured
    const auto box = static_cast<std::size_t>((k.q1 - k.q0) * (k.r1 - k.r0));
    // About what a picture of it holds: an index a pixel, and for the coloured ones the
    // colours of the ink, some half of a turned box.
    keep.demand += box * (colours ? 3 : 1);
    ++keep.turned;
    ++keep.clock;
    const std::uint64_t h = hash_of(k);
    TurnKeep::Entry* const set = keep.entries.data() + (h >> (64 - TurnKeep::kSetBits)) * TurnKeep::kWays;
    TurnKeep::Entry* e = nullptr;
    for (std::size_t w = 0; w < TurnKeep::kWays && !e; ++w)
        if (set[w].seen && set[w].hash == h) e = &set[w];
    const bool again = e != nullptr;  // seen before (or a turn with the same hash: no matter)
    const std::uint64_t since = again ? keep.demand - e->seen_at : 0;
    if (!e) {
        e = set;
        for (std::size_t w = 1; w < TurnKeep::kWays; ++w)
            if (set[w].used < e->used) e = &set[w];
        keep.drop(*e);
        e->hash = h;
        e->seen = true;
    }
    e->seen_at = keep.demand;
    e->used = keep.clock;
    Stamp* st = e->stamp.get();
    if (st && st->key == k) {
        e->ref = true;
        if (same_art(a, st->art, st->alpha)) {
            ++keep.from_keep;
            if (!colours || coloured_for(*st, a)) return st;
        } else {
            build_stamp(*st, a, k);
            st->coloured = false;
        }
        if (colours) colour_stamp(*st, a);
        keep.settle(*e);
        return st;
    }
    keep.drop(*e);
    // Kept at once when asked for, else when seen before, recently enough that the picture
    // would likely still be here when the turn comes back; and only whole pictures of a
    // size that cannot crowd out the rest. The bound holds whatever the art's ink does: an
    // index a pixel, four bytes of colour, and a stretch end at most every pixel in a list
    // that may have grown to twice that.
    const std::size_t most = box * 13 + static_cast<std::size_t>(k.r1 - k.r0 + 1) * 24 +
                             static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height) + 2048 +
                             sizeof(Stamp);
    const bool fits = whole && most <= TurnKeep::kMaxStampBytes;
    if (fits && (sample_now || (again && since <= kTurnKeepBudget))) {
        e->stamp = std::make_unique<Stamp>();
        st = e->stamp.get();
        build_stamp(*st, a, k);
        st->coloured = false;
        if (colours) colour_stamp(*st, a);
        e->ref = true;
        keep.settle(*e);
        return st;
    }
    if (whole_only) return nullptr;
    // Drawn straight away and only noted: most turns do not come back, or not soon enough.
    const Rect drew = draw_turned_now(px_.data(), a, k, ox, oy);
    drawn_.add(drew.x0, drew.y0, drew.x1, drew.y1);
    return nullptr;
}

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
    // FNV-1a over the text, the face and the scale picks the one slot the text may sit in.
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const char ch : utf8) mix(static_cast<unsigned char>(ch));
    mix(reinterpret_cast<std::uintptr_t>(role.face));
    mix(static_cast<std::uint64_t>(role.scale));
    auto& slot = texts_[static_cast<std::size_t>(h >> 32) % texts_.size()];
    if (!slot) slot = std::make_unique<TextLayout>();
    TextLayout& t = *slot;
    if (fixed && t.face == role.face && t.scale == role.scale && t.text == utf8) return t;
    lay_out(t, role, utf8);
    t.face = fixed ? role.face : nullptr;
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
