/*
 * Hands every caller the same NoNetwork, built on first use.
 */
#include "platform/net/network.hpp"

namespace orb::platform::net {

Network& no_network() {
    static NoNetwork none;
    return none;
}

}  // namespace orb::platform::net
