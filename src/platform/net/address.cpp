/*
 * Converts IPv4 addresses between dotted decimal text and one 32-bit number in host order, with
 * the first part in the top byte.
 */
#include "platform/net/address.hpp"

namespace orb::platform::net {

std::optional<std::uint32_t> parse_ipv4(std::string_view s) {
    std::uint32_t out = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (s.empty() || s.front() != '.') return std::nullopt;
            s.remove_prefix(1);
        }
        int digits = 0;
        std::uint32_t v = 0;
        // Takes up to four digits so that a fourth is seen and refused below, while v stays at
        // most 9999 and cannot overflow.
        while (!s.empty() && s.front() >= '0' && s.front() <= '9' && digits < 4) {
            v = v * 10 + static_cast<std::uint32_t>(s.front() - '0');
            s.remove_prefix(1);
            ++digits;
        }
        if (digits == 0 || digits > 3 || v > 255) return std::nullopt;
        out = out << 8 | v;
    }
    if (!s.empty()) return std::nullopt;
    return out;
}

std::string format_ipv4(std::uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 0xFF) + "." + std::to_string(a >> 8 & 0xFF) +
           "." + std::to_string(a & 0xFF);
}

}  // namespace orb::platform::net
