// Where the LAN test client finds its server, and the port both ends use.
#pragma once

#include <cstdint>

#include "platform/net/address.hpp"

namespace orb::net {

inline constexpr std::uint16_t kDefaultPort = 8000;

struct LanSettings {
    // This computer. The one address that exists everywhere: two copies on one machine link
    // with nothing to set, and a copy that was never told where its server is sends nothing
    // to anyone else on the network. Another machine is named with --lan-server.
    std::uint32_t server = platform::net::kLoopback;
    std::uint16_t port = kDefaultPort;  // the client connects to it, the server listens on it
};

}  // namespace orb::net
