// Turned art: each canvas pixel of the turned box sampled from the art, nearest neighbour,
// either straight onto the canvas or into a stamp that is laid down again while the turn
// comes back. Internal to the canvas.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/art.hpp"

namespace orb::render {
namespace detail {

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

}  // namespace detail

// One turned picture: for each row of the box the run of pixels inside the art, and the art
// index of every pixel of that run.
struct Canvas::Stamp {
    detail::TurnKey key;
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

namespace detail {

// Pictures bigger than this are sampled only where they meet the canvas, and not kept.
constexpr long long kMaxStampPixels = 512 * 512;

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

// The turned box about the origin, with a pixel of slack each side; the exact trim of each
// row's run takes the slack away again.
TurnKey turn_box(const ArtFrame& a, double sx, double sy, double c, double s);

// Samples the art over the key's box into the stamp.
void build_stamp(Canvas::Stamp& st, const ArtFrame& a, const TurnKey& k);

// Samples and draws in one go, clipped to the canvas, for a turn not worth keeping: the same
// coordinates as a stamp's, so the same pixels. Gives the box of the runs it sampled.
Rect draw_turned_now(std::uint32_t* px, const ArtFrame& a, const TurnKey& k, long long ox, long long oy);

// Lays the stamp down with its origin at (ox, oy), clipped to the canvas.
void draw_stamp(std::uint32_t* px, const Canvas::Stamp& st, const ArtFrame& a, long long ox, long long oy);

}  // namespace detail
}  // namespace orb::render
