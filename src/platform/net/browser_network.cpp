// The browser build's network: a page cannot open raw TCP sockets, so there is none, and the
// LAN scenes play as with no server to reach.
#include "platform/net/network.hpp"

namespace orb::platform::net {

std::unique_ptr<Network> make_system_network() { return std::make_unique<NoNetwork>(); }

}  // namespace orb::platform::net
