#include "platform/maths/maths.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace orb::maths {

namespace {

// --- Exact sums and products (Knuth's two-sum, Dekker's two-product without a fused
// multiply-add): a + b and a * b as a rounded value and its exact rounding error ---

struct Pair {
    double hi, lo;
};

Pair two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Only where |a| >= |b| (or a is 0).
Pair fast_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// The halves of a double, each of at most 26 bits, so that their products are exact.
Pair split(double a) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double c = kSplitter * a;
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// Exact for |a|, |b| well inside the range (the callers scale or stay below 2^900).
Pair two_product(double a, double b) {
    const double p = a * b;
    const Pair as = split(a), bs = split(b);
    const double err = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, err};
}

// --- The kernels: sin and cos of r = hi + lo, |r| <= pi/4 (a little beyond is fine), lo
// below an ulp of hi. Taylor series, whose coefficients are 1/n! rounded once; through x^17
// for the sine and x^16 for the cosine the first term left out stays below a thousandth of
// an ulp over the whole interval. ---

constexpr double kFact3 = 6.0, kFact5 = kFact3 * 20, kFact7 = kFact5 * 42, kFact9 = kFact7 * 72,
                 kFact11 = kFact9 * 110, kFact13 = kFact11 * 156, kFact15 = kFact13 * 210,
                 kFact17 = kFact15 * 272;  // 17! < 2^53: every one exact
constexpr double kFact4 = 24.0, kFact6 = kFact4 * 30, kFact8 = kFact6 * 56, kFact10 = kFact8 * 90,
                 kFact12 = kFact10 * 132, kFact14 = kFact12 * 182, kFact16 = kFact14 * 240;

double sin_kernel(double hi, double lo) {
    const double z = hi * hi;
    // sin r = r - r^3/3! + r^5/5! - ...: the tail after r, evaluated from its small end.
    double p = 1 / kFact17;
    p = -1 / kFact15 + z * p;
    p = 1 / kFact13 + z * p;
    p = -1 / kFact11 + z * p;
    p = 1 / kFact9 + z * p;
    p = -1 / kFact7 + z * p;
    p = 1 / kFact5 + z * p;
    p = -1 / kFact3 + z * p;
    // sin(hi + lo) = sin hi + lo cos hi, and lo is so small that cos hi ~ 1 - hi^2/2 does.
    const double tail = hi * z * p + lo * (1 - 0.5 * z);
    return hi + tail;
}

double cos_kernel(double hi, double lo) {
    const Pair z = two_product(hi, hi);
    // cos r = 1 - r^2/2 + r^4/4! - ...
    double p = 1 / kFact16;
    p = -1 / kFact14 + z.hi * p;
    p = 1 / kFact12 + z.hi * p;
    p = -1 / kFact10 + z.hi * p;
    p = 1 / kFact8 + z.hi * p;
    p = -1 / kFact6 + z.hi * p;
    p = 1 / kFact4 + z.hi * p;
    // 1 - r^2/2 with its rounding error kept (r^2/2 is at most 0.31, so 1 is the larger),
    // and the rest added to that error before the one last rounding.
    const double half = 0.5 * z.hi;
    const Pair w = fast_two_sum(1.0, -half);
    const double tail = w.lo + ((z.hi * z.hi * p - 0.5 * z.lo) - lo * hi);
    return w.hi + tail;
}

// The angle's quarter turn q (0..3) and the rest r within it.
SinCos by_quadrant(long long q, double hi, double lo) {
    const double s = sin_kernel(hi, lo), c = cos_kernel(hi, lo);
    switch (((q % 4) + 4) % 4) {
        case 0: return {s, c};
        case 1: return {c, -s};
        case 2: return {-s, -c};
        default: return {-c, s};
    }
}

// pi/2 cut in three (Cody and Waite): 33, 33 and 53 bits, so that k times either of the
// first two is exact for |k| < 2^20. Worked out from a long expansion of pi (Machin's
// formula); together they are pi/2 to about 2^-123.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// pi/180 as a double and what it misses.
constexpr double kRadPerDeg = 0x1.1df46a2529d39p-6;
constexpr double kRadPerDegLo = 0x1.5c1d8becdd291p-62;

// Below this a sine is its argument and a cosine 1, to the last bit.
constexpr double kTiny = 0x1p-27;

}  // namespace

SinCos sin_cos(double x) {
    if (!std::isfinite(x)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    if (std::fabs(x) < kTiny) return {x, 1.0};
    const double k = std::floor(x * kTwoOverPi + 0.5);
    // x - k pi/2, carried in two doubles: the first step is exact (k * kHalfPi1 is, and x
    // lies within a factor of two of it), the later ones keep their rounding errors.
    const double a = x - k * kHalfPi1;
    const Pair r1 = two_sum(a, -(k * kHalfPi2));
    const Pair r2 = two_sum(r1.hi, -(k * kHalfPi3));
    const Pair r = fast_two_sum(r2.hi, r1.lo + r2.lo);
    // k is whole; past 2^62 its quadrant is lost along with the accuracy, never the sameness.
    const long long q = std::fabs(k) < 0x1p62 ? static_cast<long long>(k) : 0;
    return by_quadrant(q, r.hi, r.lo);
}

double sin(double x) { return sin_cos(x).sin; }
double cos(double x) { return sin_cos(x).cos; }

SinCos sin_cos_degrees(double degrees) {
    if (!std::isfinite(degrees)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    // fmod is exact, and so is taking the nearest right angle away (Sterbenz: both within a
    // factor of two of each other): the rest is the angle's own, to the last bit.
    const double d = std::fmod(degrees, 360.0);
    const double k = std::floor(d / 90 + 0.5);
    const double rest = d - 90 * k;
    // In radians as two doubles: the product's exact error, and pi/180's own.
    const Pair p = two_product(rest, kRadPerDeg);
    const Pair r = fast_two_sum(p.hi, p.lo + rest * kRadPerDegLo);
    return by_quadrant(static_cast<long long>(k), r.hi, r.lo);
}

double hypot(double x, double y) {
    double a = std::fabs(x), b = std::fabs(y);
    if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<double>::infinity();
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    if (a < b) {
        const double t = a;
        a = b;
        b = t;
    }
    if (b == 0) return a;
    // b^2 below half an ulp of a^2: the sum is a.
    if (b < a * 0x1p-54) return a;
    // Into a range where the squares and their errors neither overflow nor underflow; the
    // scale is a power of two, so scaling and unscaling are exact.
    double scale = 1;
    if (a > 0x1p500) {
        a *= 0x1p-600;
        b *= 0x1p-600;
        scale = 0x1p600;
    } else if (b < 0x1p-500) {
        a *= 0x1p600;
        b *= 0x1p600;
        scale = 0x1p-600;
    }
    // a^2 + b^2 as two doubles, exactly but for the last rounding of its low part.
    const Pair aa = two_product(a, a), bb = two_product(b, b);
    const Pair s = fast_two_sum(aa.hi, bb.hi);
    const double s_lo = s.lo + aa.lo + bb.lo;
    // The square root of the high part, then one Newton step on the whole sum:
    // h + (s - h^2) / 2h, where s - h^2 is found exactly.
    const double h = std::sqrt(s.hi);
    const Pair hh = two_product(h, h);
    const double d = ((s.hi - hh.hi) - hh.lo) + s_lo;
    return (h + d / (2 * h)) * scale;
}

}  // namespace orb::maths
