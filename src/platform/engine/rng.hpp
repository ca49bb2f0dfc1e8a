// The game's seedable random generator (xoshiro256**, seeded through splitmix64).
//
// Every draw of the game's rules goes through one of these, so a headless run with a given
// seed and input repeats exactly. Draws that only decorate (view shake, twinkles) use a
// second generator, so drawing can never change what the rules draw.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace orb::engine {

class Rng {
public:
    explicit Rng(std::uint64_t seed = 1) { reseed(seed); }

    void reseed(std::uint64_t seed) {
        for (auto& word : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t next() {
        if (locked_) std::abort();  // a draw hook stepped the rules' generator
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // A whole number from a to b inclusive, each with equal chance (unbiased).
    long long whole(long long a, long long b) {
        if (b < a) {
            const long long t = a;
            a = b;
            b = t;
        }
        const std::uint64_t span = static_cast<std::uint64_t>(b - a) + 1;
        if (span == 0) return static_cast<long long>(next());  // the full 64-bit range
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t r;
        do {
            r = next();
        } while (r >= limit);
        return a + static_cast<long long>(r % span);
    }

    // A real number from a up to (not including) b.
    double real(double a, double b) { return a + (b - a) * unit(); }

    // In [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // While locked (the game locks the rules' generator around drawing) any draw from it
    // traps: drawing must never change what the rules draw. Draw hooks get a const context,
    // so only a cast could reach it.
    void lock(bool on) { locked_ = on; }
    bool locked() const { return locked_; }

    // Where the sequence stands, for a digest of the game's state.
    std::array<std::uint64_t, 4> position() const { return {s_[0], s_[1], s_[2], s_[3]}; }

private:
    bool locked_ = false;
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

}  // namespace orb::engine
