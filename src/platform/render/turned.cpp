#include "platform/render/turned.hpp"

#include <limits>
#include <optional>

#include "platform/render/wide_rows.hpp"

namespace orb::render::detail {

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

// Half of a run frame goes here, and its loops' speed moves by some 10 % with where the code
// happens to land; started on a cache line, the loops keep their place whatever is edited
// elsewhere.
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

}  // namespace orb::render::detail
