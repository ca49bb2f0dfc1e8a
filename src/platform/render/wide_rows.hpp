// Turned rows eight samples at a time, where the processor has AVX2: the offsets kept in
// 32-bit lanes, the samples fetched with one gather, and the canvas written with 32-byte
// stores. The same samples, the same pixels; the default build stays plain x86-64, and these
// run only where the processor has them. Internal to the canvas.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/render/pixels.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORB_CANVAS_AVX2 1
#endif

#ifdef ORB_CANVAS_AVX2
namespace orb::render::detail {

// Whether the AVX2 rows may run (Canvas::use_wide_vectors), whether the processor has
// them, and both.
extern std::atomic<bool> wide_allowed;
bool avx2_on_board();
bool has_avx2();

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

// Solid art from its copy in colours: ink (alpha 255, top bit set) replaces the canvas.
void turned_solid_row_avx2(std::uint32_t* line, long long n, long long u, long long v, const TurnLanes& l,
                           const std::uint32_t* colours);
// See-through art over the clear colour `back`: where the canvas shows that colour the art's
// colour blended over it is read ready-made from `over`; any other pixel is blended through
// the table.
void turned_over_row_avx2(std::uint32_t* line, long long n, long long u, long long v, const TurnLanes& l,
                          const std::uint32_t* over, std::uint32_t back, const std::uint8_t* pix,
                          const BlendTable& table);
// A row of samples into a grid, in the art's colours (0 where there is no ink).
void turned_sample_row_avx2(std::uint32_t* out, long long n, long long u, long long v, const TurnLanes& l,
                            const std::uint32_t* colours);
// One row of an outline's composite (see Canvas::outline_composite), eight pixels at a time.
void outline_row_avx2(std::uint32_t* line, const std::uint32_t* own, const std::uint32_t* const (&shifted)[4],
                      long long n, std::uint32_t white);
// The clear's refill of one box.
void refill_avx2(std::uint32_t* px, int x0, int y0, int x1, int y1, std::uint32_t color);

}  // namespace orb::render::detail
#endif
