// The maths of the game's rules: accurate against a wider reference over many arguments, the
// exact values a game relies on (right angles, 3-4-5), IEEE's special values, and the very
// same bits for fixed arguments, so that a compiler, flag or library change that moves any
// of them shows here before it shows as a replay that parts from its recording.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/rng.hpp"
#include "platform/maths/maths.hpp"

namespace orb::maths {
namespace {

using Wide = long double;

// How many units in the last place of `ref` (rounded to a double) `got` is from it.
double ulps(double got, Wide ref) {
    const double r = static_cast<double>(ref);
    if (got == ref) return 0;
    const double ulp = std::nextafter(std::fabs(r), std::numeric_limits<double>::infinity()) - std::fabs(r);
    return static_cast<double>(std::fabs(static_cast<Wide>(got) - ref) / ulp);
}

std::string bits(double v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
    return buf;
}

constexpr Wide kPi = 3.141592653589793238462643383279502884L;

class Accuracy : public ::testing::Test {
protected:
    void SetUp() override {
        if (LDBL_MANT_DIG <= DBL_MANT_DIG) GTEST_SKIP() << "long double is no wider than double here: no reference";
    }
    engine::Rng rng{20260101};
    // Uniform in [-span, span], and a share of them spread over many magnitudes.
    double arg(double span) {
        const double u = rng.real(-1, 1);
        return rng.whole(0, 3) == 0 ? u * std::ldexp(1.0, static_cast<int>(rng.whole(-30, 0))) * span : u * span;
    }
};

struct Range {
    const char* name;
    double span;
};

TEST_F(Accuracy, SineAndCosineOfRadiansWithinOneUlp) {
    for (const Range r : {Range{"a turn", 7.0}, Range{"a hundred turns", 630.0}, Range{"a million radians", 1e6}}) {
        double worst_sin = 0, worst_cos = 0, at_sin = 0, at_cos = 0;
        for (int i = 0; i < 200000; ++i) {
            const double x = arg(r.span);
            const SinCos got = sin_cos(x);
            const double es = ulps(got.sin, std::sin(static_cast<Wide>(x)));
            const double ec = ulps(got.cos, std::cos(static_cast<Wide>(x)));
            if (es > worst_sin) worst_sin = es, at_sin = x;
            if (ec > worst_cos) worst_cos = ec, at_cos = x;
            ASSERT_EQ(bits(sin(x)), bits(got.sin));
            ASSERT_EQ(bits(cos(x)), bits(got.cos));
        }
        EXPECT_LE(worst_sin, 1.0) << r.name << ": sin(" << at_sin << ")";
        EXPECT_LE(worst_cos, 1.0) << r.name << ": cos(" << at_cos << ")";
        std::printf("%s: worst sin %.3f ulp, worst cos %.3f ulp\n", r.name, worst_sin, worst_cos);
    }
}

TEST_F(Accuracy, SineAndCosineOfDegreesWithinOneUlp) {
    double worst = 0, at = 0;
    for (int i = 0; i < 400000; ++i) {
        const double d = i % 2 ? arg(360.0) : arg(1e9);
        const SinCos got = sin_cos_degrees(d);
        // The reference reduces to the nearest right angle exactly too (or its sines and
        // cosines near zero would be far from exact themselves), then takes the rest in
        // radians in long double.
        const Wide turn = std::fmod(static_cast<Wide>(d), 360.0L);
        const Wide right = std::floor(turn / 90 + 0.5L);
        const Wide rad = (turn - 90 * right) * (kPi / 180);
        const int q = ((static_cast<int>(right) % 4) + 4) % 4;
        const Wide s = std::sin(rad), c = std::cos(rad);
        const Wide ref_sin = q == 0 ? s : q == 1 ? c : q == 2 ? -s : -c;
        const Wide ref_cos = q == 0 ? c : q == 1 ? -s : q == 2 ? -c : s;
        const double e = std::max(ulps(got.sin, ref_sin), ulps(got.cos, ref_cos));
        if (e > worst) worst = e, at = d;
    }
    EXPECT_LE(worst, 1.0) << "at " << at << " degrees";
    std::printf("degrees: worst %.3f ulp\n", worst);
}

TEST_F(Accuracy, HypotenuseWithinHalfAnUlpAndABit) {
    double worst = 0, at_x = 0, at_y = 0, worst_subnormal = 0;
    for (int i = 0; i < 400000; ++i) {
        // Game-sized lengths, and pairs of any magnitudes, near and far apart.
        const double x = i % 2 ? arg(1000.0) : std::ldexp(rng.real(-1, 1), static_cast<int>(rng.whole(-1070, 1023)));
        const double y = i % 3 ? arg(1000.0) : x * std::ldexp(rng.real(-1, 1), static_cast<int>(rng.whole(-60, 60)));
        const Wide ref = std::sqrt(static_cast<Wide>(x) * x + static_cast<Wide>(y) * y);
        if (!std::isfinite(static_cast<double>(ref))) continue;
        const double e = ulps(hypot(x, y), ref);
        // A result below the normal range is rounded twice (computed scaled, then scaled
        // back into the fewer digits there): within an ulp.
        if (static_cast<double>(ref) < DBL_MIN)
            worst_subnormal = std::max(worst_subnormal, e);
        else if (e > worst)
            worst = e, at_x = x, at_y = y;
    }
    EXPECT_LE(worst, 0.51) << "at (" << at_x << ", " << at_y << ")";
    EXPECT_LE(worst_subnormal, 1.0);
    std::printf("hypot: worst %.3f ulp (%.3f below the normal range)\n", worst, worst_subnormal);
}

TEST(ExactValues, RightAnglesAndWholeTriangles) {
    struct Case {
        double degrees, sin, cos;
    };
    for (const Case c : {Case{0, 0, 1}, Case{90, 1, 0}, Case{180, 0, -1}, Case{270, -1, 0}, Case{360, 0, 1},
                         Case{-90, -1, 0}, Case{450, 1, 0}, Case{-720, 0, 1}, Case{90 + 360 * 1e6, 1, 0}}) {
        const SinCos got = sin_cos_degrees(c.degrees);
        EXPECT_EQ(got.sin, c.sin) << c.degrees << " degrees";
        EXPECT_EQ(got.cos, c.cos) << c.degrees << " degrees";
    }
    EXPECT_EQ(sin_cos(0.0).sin, 0.0);
    EXPECT_EQ(sin_cos(0.0).cos, 1.0);
    EXPECT_TRUE(std::signbit(sin(-0.0))) << "the sine of -0 is -0";
    struct Triangle {
        double x, y, h;
    };
    for (const Triangle t : {Triangle{3, 4, 5}, Triangle{-5, 12, 13}, Triangle{8, -15, 17}, Triangle{0, -7, 7},
                             Triangle{3e300, 4e300, 5e300}, Triangle{3e-310, 4e-310, 5e-310}, Triangle{1e-320, 0, 1e-320}}) {
        EXPECT_EQ(hypot(t.x, t.y), t.h) << t.x << ", " << t.y;
        EXPECT_EQ(hypot(t.y, t.x), t.h) << t.y << ", " << t.x;
    }
    EXPECT_EQ(hypot(DBL_MAX, DBL_MAX), std::numeric_limits<double>::infinity()) << "overflows only at the end";
    EXPECT_EQ(hypot(DBL_MAX, 1.0), DBL_MAX);
}

TEST(ExactValues, InfinitiesAndNaNs) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (const double x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(sin(x))) << x;
        EXPECT_TRUE(std::isnan(cos(x))) << x;
        EXPECT_TRUE(std::isnan(sin_cos_degrees(x).sin)) << x;
        EXPECT_TRUE(std::isnan(sin_cos_degrees(x).cos)) << x;
    }
    EXPECT_EQ(hypot(inf, nan), inf);
    EXPECT_EQ(hypot(nan, -inf), inf);
    EXPECT_TRUE(std::isnan(hypot(nan, 1.0)));
    EXPECT_TRUE(std::isnan(hypot(2.0, nan)));
}

// The bits every build must give: mostly the correctly rounded value (sin 30 degrees exactly a
// half); the last four are arguments whose result a fused multiply-add would move by an ulp,
// so a build that fuses (clang on a machine with FMA, without -ffp-contract=off) fails here.
// A change here is a change of every replay: if it is meant (a better kernel), store the new
// bits and the golden replay's digests together.
TEST(SameBits, FixedArgumentsGiveTheseBitsOnEveryBuild) {
    struct Case {
        const char* what;
        double got;
        const char* want;
    };
    const std::vector<Case> cases = {
        {"sin 1", sin(1.0), "3feaed548f090cee"},
        {"cos 1", cos(1.0), "3fe14a280fb5068c"},
        {"sin 0.5", sin(0.5), "3fdeaee8744b05f0"},
        {"cos -2", cos(-2.0), "bfdaa22657537205"},
        {"sin 3", sin(3.0), "3fc210386db6d55b"},
        {"sin 100", sin(100.0), "bfe03425b78c4db8"},
        {"cos 1e6", cos(1e6), "3fedf9df9906d32c"},
        {"sin 1e-9", sin(1e-9), "3e112e0be826d695"},
        {"sin 33.3 degrees", sin_cos_degrees(33.3).sin, "3fe191984d01e95b"},
        {"cos 33.3 degrees", sin_cos_degrees(33.3).cos, "3feabeef145aa617"},
        {"sin 30 degrees", sin_cos_degrees(30).sin, "3fe0000000000000"},
        {"cos 60 degrees", sin_cos_degrees(60).cos, "3fe0000000000000"},
        {"sin -123.456 degrees", sin_cos_degrees(-123.456).sin, "bfeab2a9b25a9ab9"},
        {"cos 1e9 + 0.1 degrees", sin_cos_degrees(1e9 + 0.1).cos, "3fc6726ab990cb04"},
        {"hypot 1 1", hypot(1, 1), "3ff6a09e667f3bcd"},
        {"hypot 0.1 0.2", hypot(0.1, 0.2), "3fcc9f25c5bfedda"},
        {"hypot 240 -399.5", hypot(240, -399.5), "407d20c276528c6f"},
        {"hypot 1e300 1e299", hypot(1e300, 1e299), "7e3802bdd6d667ba"},
        {"sin -8.6396786255770763", sin(-8.6396786255770763), "bfe69ee332df699a"},
        {"cos 7.4732492250668026", cos(7.4732492250668026), "3fd7c84d9927fd13"},
        {"sin -31.629542052787947 degrees", sin_cos_degrees(-31.629542052787947).sin, "bfe0c816ebac5f00"},
        {"cos 244.60279894633601 degrees", sin_cos_degrees(244.60279894633601).cos, "bfdb72f341294327"},
    };
    for (const Case& c : cases) EXPECT_EQ(bits(c.got), c.want) << c.what << " = " << c.got;
}

}  // namespace
}  // namespace orb::maths
