// The maths of the game's rules, the same bits on every build.
//
// The C and C++ libraries round sines, cosines and hypotenuses each their own way: the
// browser's (musl, under emscripten) and the desktop's (glibc) disagree in the last bit for
// about one argument in thirty of a sine and one in seven of a hypotenuse. One bit is enough
// for a recorded session to part from its replay on another build. Everything here is made of
// IEEE additions, subtractions, multiplications, divisions, square roots, floor and fmod,
// each of which every conforming build rounds the same way, in a fixed order; so every
// function gives the same bits on every compiler, library and machine.
//
// That holds only while the compiler neither fuses a multiply and an add (the build turns
// -ffp-contract off), nor keeps intermediate results in wider registers (x87), nor reorders
// them (-ffast-math). The two last are checked below.
//
// Accuracy, against the true value (tests/platform/maths measures it): sines and cosines
// within one unit in the last place (0.81 at worst seen) for |x| up to a million radians and
// for any angle in degrees; beyond a million radians the radian functions lose accuracy (their
// reduction runs out of digits of pi) but keep their sameness. Drawing and sound, which never
// change the game's state, may keep the library's functions.
#pragma once

#include <cfloat>

#if defined(__FAST_MATH__)
#error "the game's state must not be built with -ffast-math: its maths would differ between builds"
#endif
static_assert(FLT_EVAL_METHOD == 0,
              "doubles must be evaluated as doubles (SSE2, not x87) for the game's state to be the same everywhere");

namespace orb::maths {

struct SinCos {
    double sin = 0;
    double cos = 1;
};

// Sine and cosine of an angle in radians. Infinite or NaN: NaN.
double sin(double radians);
double cos(double radians);
SinCos sin_cos(double radians);

// Sine and cosine of an angle in degrees (the engine's angles), reduced exactly: a whole
// number of right angles gives exactly 0, 1 or -1 (cos 90 is 0, not 6e-17).
SinCos sin_cos_degrees(double degrees);

// sqrt(x*x + y*y) without overflow or underflow on the way: correctly rounded but for rare
// halfway cases, within an ulp where the result is below the normal range. Infinite if either
// is infinite (even with a NaN), else NaN if either is.
double hypot(double x, double y);

}  // namespace orb::maths
