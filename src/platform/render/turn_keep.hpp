// The turned pictures kept for reuse, within the canvas's memory budget. Internal to the
// canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/turned.hpp"

namespace orb::render {
namespace detail {

// Memory a stamp holds, as the keep counts it.
inline std::size_t stamp_bytes(const Canvas::Stamp& st) {
    return sizeof st + st.run0.capacity() * sizeof(std::int32_t) + st.run1.capacity() * sizeof(std::int32_t) +
           st.idx.capacity() + st.ink.capacity() * sizeof(std::int32_t) +
           (st.ink_at.capacity() + st.colour.capacity() + st.colour_at.capacity() + st.coloured_with.capacity()) *
               sizeof(std::uint32_t) +
           st.art.capacity() + st.alpha.capacity();
}

}  // namespace detail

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
        const std::size_t now = detail::stamp_bytes(*e.stamp);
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

}  // namespace orb::render
