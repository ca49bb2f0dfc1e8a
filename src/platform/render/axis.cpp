#include "platform/render/art.hpp"

namespace orb::render::detail {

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

}  // namespace orb::render::detail
