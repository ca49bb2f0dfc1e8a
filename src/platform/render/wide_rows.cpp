#include "platform/render/wide_rows.hpp"

#ifdef ORB_CANVAS_AVX2
#include <immintrin.h>

// For the functions built for processors with AVX2, which run only where it is found.
#define ORB_AVX2 __attribute__((target("avx2")))

namespace orb::render::detail {

std::atomic<bool> wide_allowed{true};

bool avx2_on_board() {
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}

bool has_avx2() { return avx2_on_board() && wide_allowed.load(std::memory_order_relaxed); }

namespace {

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

ORB_AVX2 inline __m256i load8(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Only the lanes of m, reading nothing past them.
ORB_AVX2 inline __m256i load8(const std::uint32_t* p, __m256i m) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), m);
}

// Eight pixels of an outline's composite: the sprite's own colour where it has ink (top bit
// set), else the silhouettes' colour where any shifted copy has, else what the canvas shows.
ORB_AVX2 inline __m256i outline_lanes(__m256i own, __m256i any, __m256i was, __m256i white) {
    const __m256i mc = _mm256_srai_epi32(own, 31), mo = _mm256_srai_epi32(any, 31);
    const __m256i keep = _mm256_andnot_si256(_mm256_or_si256(mc, mo), was);
    const __m256i outline = _mm256_andnot_si256(mc, _mm256_and_si256(white, mo));
    return _mm256_or_si256(_mm256_or_si256(own, outline), keep);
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

}  // namespace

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

ORB_AVX2 void outline_row_avx2(std::uint32_t* line, const std::uint32_t* own,
                               const std::uint32_t* const (&shifted)[4], long long n,
                               std::uint32_t white) {
    const __m256i wv = _mm256_set1_epi32(static_cast<int>(white));
    // In locals: the canvas stores could otherwise alias them and force a reload each time.
    const std::uint32_t *const s0 = shifted[0], *const s1 = shifted[1], *const s2 = shifted[2], *const s3 = shifted[3];
    long long x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i any = _mm256_or_si256(_mm256_or_si256(load8(s0 + x), load8(s1 + x)),
                                            _mm256_or_si256(load8(s2 + x), load8(s3 + x)));
        auto* to = reinterpret_cast<__m256i*>(line + x);
        _mm256_storeu_si256(to, outline_lanes(load8(own + x), any, _mm256_loadu_si256(to), wv));
    }
    if (x < n) {
        // The row's last few, masked: a grid row is short, and its tail one by one cost as
        // much as a whole group of eight.
        const __m256i m = first_lanes(n - x);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(load8(s0 + x, m), load8(s1 + x, m)),
                                            _mm256_or_si256(load8(s2 + x, m), load8(s3 + x, m)));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(line + x), m,
                               outline_lanes(load8(own + x, m), any, load8(line + x, m), wv));
    }
}

// Refills [x0, x1) x [y0, y1), inside the canvas, in one colour, for a clear that refills only
// what was drawn over. A box's rows are too short for the string store, and fill_solid's
// 16-byte stores take about a third longer a pixel than the whole-canvas fill, which would
// leave little of the gain; 32-byte stores, where the processor has them, match its speed.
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

}  // namespace orb::render::detail
#endif
