// Floating-point std::from_chars / std::to_chars for standard libraries that do not have them
// yet (the libc++ of older emscripten releases). The web build force-includes this header
// only when a configure-time probe finds them missing, so the shared game code compiles
// unchanged. In the browser the C library always runs in the "C" locale, so strtod and
// snprintf give exactly what <charconv> promises for these overloads.
#pragma once

#include <charconv>

namespace std {

from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format fmt = chars_format::general);
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format fmt = chars_format::general);

// Only the overloads with an explicit precision: they are defined as printf's conversions.
// (The shortest round-trip forms are left out on purpose, so a use of them fails to build
// instead of printing differently from the desktop.)
to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision);

}  // namespace std
