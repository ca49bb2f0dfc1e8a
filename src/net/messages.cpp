/*
 * Checks both limits before the first write, so a refused message leaves `out` untouched.
 */
#include "net/messages.hpp"

#include <algorithm>

namespace orb::net {

std::size_t write_frame(std::span<std::uint8_t> out, std::uint8_t id, std::span<const std::uint8_t> payload) {
    // The id counts too: a one-byte payload gives message = 2 and a frame of 3 bytes.
    const std::size_t message = 1 + payload.size();
    if (message > kMaxMessage || out.size() < 1 + message) return 0;
    out[0] = static_cast<std::uint8_t>(message);
    out[1] = id;
    std::copy(payload.begin(), payload.end(), out.begin() + 2);
    return 1 + message;
}

}  // namespace orb::net
