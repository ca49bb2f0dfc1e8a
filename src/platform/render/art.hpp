// A frame of art as a draw sees it, the ink outline kept for art drawn turned, and a draw
// made ready. Internal to the canvas.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/canvas.hpp"
#include "platform/render/pixels.hpp"

namespace orb::render {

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
    detail::Ink over_inks[256];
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
    const detail::Ink* inks;  // indexed by palette index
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

// A draw checked, its palette made inks, and its transform settled: the span path for
// whole-pixel blocks, the turned one otherwise.
struct Canvas::Prepared {
    detail::Ink inks[256];
    ArtFrame art;
    long long ox, oy;
    bool axis;
    double sx, sy, c = 1, s = 0;
};

namespace detail {

using ArtFrame = Canvas::ArtFrame;

// Opaque draws look colours up in a full table where 0 means "leave the canvas alone"
// (real colours always carry alpha 255), so the inner loop has a single test.
inline void solid_colors(const ArtFrame& a, std::uint32_t (&solid)[256]) {
    std::fill_n(solid, 256, 0u);
    for (unsigned i = 0; i < a.ink_count; ++i)
        if (a.inks[i].weight != 0) solid[i] = a.inks[i].color;
}

// A copy of what a kept stamp or outline is worked out from (the art's pixels and its
// palette's alphas), and the test that the art still holds it.
inline void keep_art(const ArtFrame& a, std::vector<std::uint8_t>& art, std::vector<std::uint8_t>& alpha) {
    art.assign(a.pixels, a.pixels + static_cast<std::size_t>(a.width) * a.height);
    alpha.clear();
    for (int i = 0; i < std::clamp(a.palette_size, 0, 256); ++i) alpha.push_back(a.palette[i].a);
}

inline bool same_art(const ArtFrame& a, const std::vector<std::uint8_t>& art,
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
               bool mirror_x, bool mirror_y);

}  // namespace detail
}  // namespace orb::render
