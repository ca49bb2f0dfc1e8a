#include "platform/render/turn_keep.hpp"

#include <cstring>

namespace orb::render {
using namespace detail;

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

}  // namespace orb::render
