// IPv4 addresses as people write them: four dotted decimal numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orb::platform::net {

// "a.b.c.d", each 0..255 in plain decimal digits (at most three, no sign, no blank), in host
// order; nullopt for anything else ("1.2.3", "1.2.3.256", " 1.2.3.4", "0x7f.0.0.1").
std::optional<std::uint32_t> parse_ipv4(std::string_view text);
std::string format_ipv4(std::uint32_t address);

// The loopback address, 127.0.0.1.
inline constexpr std::uint32_t kLoopback = 0x7F000001u;

}  // namespace orb::platform::net
