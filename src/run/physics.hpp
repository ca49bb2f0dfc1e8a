// The run's motion numbers, each named after the rule it comes from. Speeds are in units per
// frame, gravities in units per frame per frame (down is positive), spins in degrees per frame.
#pragma once

namespace orb::run {

// --- The player's animal ---
inline constexpr double kAnimalGravity = 1;     // it falls back after a jump, and stands again
                                                // on the planet after a landing
inline constexpr double kJumpSpeed = -12;       // a tap sends it up at 12, a second tap in the
                                                // air again at 12
inline constexpr int kJumpsPerFlight = 2;       // the jump and the double jump, then no more
                                                // until it lands
inline constexpr double kFastDropGravity = 5;   // a swipe down stops the rise and pulls it down
                                                // five times as hard
inline constexpr double kShakeReach = 12;       // the view shakes up to 12 either way after a
                                                // hard landing (a look: drawn from `fx`)

// --- Blocks ---
// The approach speed: -10 at 0 points, one faster for every 10 points, never faster than -20
// (negative: the path is run backwards from its last point).
inline constexpr double kApproachSpeedAtZero = -10;
inline constexpr double kPointsPerApproachStep = 10;
inline constexpr double kFastestApproach = -20;
// The slowest approach a deep negative score can bring (kept moving, never reversed).
inline constexpr double kSlowestApproach = -1;
inline constexpr double kBigOrbitSpeedFactor = 2;  // the big-orbit chain runs at twice the approach
inline constexpr double kDropPathSpeed = 8;        // a vertical drop falls along its path at 8
inline constexpr double kRiseSpeed = -8;           // a rocket's load rises at 8
inline constexpr double kHomingSpeed = 10;         // the magnet pulls a block at 10, afresh every frame

// --- Visitors ---
inline constexpr int kRocketSlowest = 4;        // a rocket crosses at a speed drawn from 4 to 10
inline constexpr int kRocketFastest = 10;
inline constexpr double kAlienPathSpeed = 1;    // the rare alien drifts across, slowly
inline constexpr double kFlowerSpin = 7;        // flowers turn like ordinary blocks

// --- The planet ---
// Its spin: 3 at 0 points, one more for every 20 points, 8 from 100 points on; 3 in the
// tutorial.
inline constexpr double kPlanetSpinAtZero = 3;
inline constexpr double kPointsPerPlanetSpinStep = 20;
inline constexpr double kPlanetTopSpinFrom = 100;  // points
inline constexpr double kPlanetTopSpin = 8;

// --- The remains at the end of a run ---
inline constexpr double kRemainsGravity = 1;   // the pieces are thrown up and fall back
inline constexpr int kRemainsMaxRise = 10;     // thrown up at 0 to 10
inline constexpr int kFragmentMaxSideways = 8;  // the small fragments fly sideways at up to 8
inline constexpr int kBodyMaxSideways = 6;      // the two body pieces at up to 6
inline constexpr double kDropSendOffSpeed = 8;  // the drops still falling leave up or down at 8

}  // namespace orb::run
