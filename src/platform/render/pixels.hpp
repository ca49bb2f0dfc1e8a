// The canvas's pixel-level pieces, shared by all its drawing: packed colours, inks and their
// blends, spans and fills, boxes and rounding. Internal to the canvas (its .cpp files).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/render/canvas.hpp"

namespace orb::render::detail {

constexpr int kW = Canvas::kWidth;
constexpr int kH = Canvas::kHeight;
constexpr std::uint32_t kLaneMask = 0x00FF00FFu;
constexpr std::uint32_t kLaneHalf = 0x00800080u;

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
inline void fill_solid(std::uint32_t* p, std::size_t n, std::uint32_t color) {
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

inline void fill_span(std::uint32_t* p, int n, const Ink& ink) { blend_span(p, n, SpanInk(ink)); }

// Copies n pixels between rows. Short copies, the usual case, stay out of the library call.
inline void copy_px(std::uint32_t* to, const std::uint32_t* from, std::size_t n) {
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

inline Rect joined(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// How far an outline's four silhouettes reach from the sprite: the least and most of the
// offsets, each side counting the sprite's own place (0).
inline Rect reach_of(const long long (&dx)[4], const long long (&dy)[4]) {
    Rect r;
    for (std::size_t i = 0; i < 4; ++i) {
        r.x0 = std::min(r.x0, dx[i]), r.x1 = std::max(r.x1, dx[i]);
        r.y0 = std::min(r.y0, dy[i]), r.y1 = std::max(r.y1, dy[i]);
    }
    return r;
}

// Fills [x0, x1) x [y0, y1) clipped to the canvas.
inline void fill_block(std::uint32_t* px, long long x0, long long y0, long long x1, long long y1,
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
inline int alpha255(float a) {
    if (!(a > 0)) return 0;
    if (a >= 1) return 255;
    return static_cast<int>(a * 255.0f + 0.5f);
}

// a * b / 255, rounded, for a and b in 0..255.
inline int mul255(int a, int b) {
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t weight_of(int a255) { return static_cast<std::uint32_t>(a255 + (a255 >> 7)); }

// Every position rounds the same way, so sub-pixel motion moves art in whole-pixel steps.
inline long long round_px(double v) {
    return static_cast<long long>(std::floor(std::clamp(v, -kFar, kFar) + 0.5));
}

}  // namespace orb::render::detail
