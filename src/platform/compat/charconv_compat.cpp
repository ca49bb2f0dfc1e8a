/*
 * Builds the floating-point conversions on the C library: parse() lets match_number() mark out the
 * text that from_chars would accept, then hands just that piece to strtod, which on its own would
 * also take leading spaces, a plus sign or a hex prefix. to_chars goes the other way through
 * snprintf, measuring first so that nothing is written to the caller's range unless it all fits.
 */
#include "platform/compat/charconv_compat.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(char c, bool hex) {
    if (c >= '0' && c <= '9') return true;
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_word(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || lower(*p) != *word) return false;
    return true;
}

// The end of the longest prefix of [p, last) that from_chars accepts in `fmt` (no leading
// whitespace, no '+'), or nullptr when there is none.
const char* match_number(const char* p, const char* last, std::chars_format fmt) {
    if (p != last && *p == '-') ++p;
    // The longer word goes first, or "infinity" would stop after "inf".
    if (starts_with_word(p, last, "infinity")) return p + 8;
    if (starts_with_word(p, last, "inf")) return p + 3;
    if (starts_with_word(p, last, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (is_digit(*r, false) || (lower(*r) >= 'a' && lower(*r) <= 'z') || *r == '_')) ++r;
            // Without its closing bracket the tail is not part of the number: "nan(ab" ends after
            // "nan".
            if (r != last && *r == ')') return r + 1;
        }
        return q;
    }
    const bool hex = fmt == std::chars_format::hex;
    std::size_t digits = 0;
    while (p != last && is_digit(*p, hex)) ++p, ++digits;
    if (p != last && *p == '.') {
        const char* q = p + 1;
        std::size_t frac = 0;
        while (q != last && is_digit(*q, hex)) ++q, ++frac;
        // A dot needs a digit on at least one side: "5." and ".5" match whole, a lone "." does
        // not.
        if (digits + frac > 0) {
            p = q;
            digits += frac;
        }
    }
    if (digits == 0) return nullptr;
    const bool allow_exp = hex || (fmt & std::chars_format::scientific) == std::chars_format::scientific;
    // general holds both the fixed and the scientific bit, so it allows an exponent; only
    // scientific by itself demands one.
    const bool need_exp = !hex && fmt == std::chars_format::scientific;
    const char mark = hex ? 'p' : 'e';
    if (allow_exp && p != last && lower(*p) == mark) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        // The exponent counts only once a digit follows: "1e+" in general format matches just "1".
        if (q != last && is_digit(*q, false)) {
            while (q != last && is_digit(*q, false)) ++q;
            return q;
        }
    }
    return need_exp ? nullptr : p;
}

template <class T>
std::from_chars_result parse(const char* first, const char* last, T& value, std::chars_format fmt) {
    const char* end = match_number(first, last, fmt);
    if (!end) return {first, std::errc::invalid_argument};
    std::string text(first, end);
    if (fmt == std::chars_format::hex) {
        const bool neg = !text.empty() && text[0] == '-';
        // strtod knows hex by its prefix, which goes after any sign: "-1.8p1" becomes "-0x1.8p1",
        // read as -3.
        text.insert(neg ? 1 : 0, "0x");
    }
    errno = 0;
    char* stop = nullptr;
    double v = std::strtod(text.c_str(), &stop);
    if (std::isnan(v) && text[0] == '-') v = std::copysign(v, -1.0);  // some strtods drop it
    // ERANGE with a finite non-zero result is a subnormal and is kept. A double such as 1e300 is
    // finite yet too big for a float. On failure value stays untouched, while the returned pointer
    // is past the matched text.
    if ((errno == ERANGE && (v == 0 || std::isinf(v))) ||
        (sizeof(T) < sizeof(double) && std::isfinite(v) && std::isinf(static_cast<T>(v))))
        return {end, std::errc::result_out_of_range};
    value = static_cast<T>(v);
    return {end, std::errc{}};
}

}  // namespace

namespace std {

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format fmt) {
    return parse(first, last, value, fmt);
}

from_chars_result from_chars(const char* first, const char* last, float& value, chars_format fmt) {
    return parse(first, last, value, fmt);
}

to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    if (precision < 0) precision = 6;
    const char* spec = fmt == chars_format::fixed        ? "%.*f"
                       : fmt == chars_format::scientific ? "%.*e"
                       : fmt == chars_format::hex        ? "%.*a"
                                                         : "%.*g";
    const int needed = std::snprintf(nullptr, 0, spec, precision, value);
    const std::ptrdiff_t room = last - first;
    if (needed < 0 || needed > room) return {last, errc::value_too_large};
    // snprintf also writes a terminator, so it gets a buffer one longer and the caller's range
    // receives only the characters.
    std::string buffer(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), spec, precision, value);
    buffer.resize(static_cast<std::size_t>(needed));
    // printf's hex form starts with "0x"; to_chars leaves it out.
    if (fmt == chars_format::hex)
        if (const std::size_t at = buffer.find("0x"); at != std::string::npos) buffer.erase(at, 2);
    for (std::size_t i = 0; i < buffer.size(); ++i) first[i] = buffer[i];
    return {first + buffer.size(), errc{}};
}

}  // namespace std
