#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/render/canvas.hpp"
#include "platform/render/turned.hpp"
#include "platform/render/wide_rows.hpp"

namespace orb::render {
using namespace detail;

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
    const std::uint32_t white = pack(sil.r, sil.g, sil.b, 255);
    if (outline_composite(p, dx, dy, white)) return;
    std::uint32_t solid[256];
    solid_colors(p.art, solid);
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

bool Canvas::outline_composite(const Prepared& p, const long long (&dx)[4], const long long (&dy)[4],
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
    // Turned solid art comes with its copy in colours; without one, its inks' table.
    std::uint32_t solid[256];
    if (!colours) solid_colors(a, solid);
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

}  // namespace orb::render
