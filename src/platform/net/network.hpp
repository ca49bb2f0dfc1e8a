// The game's network: TCP listeners and connections behind one small interface, polled once
// per frame from the frame loop. Nothing here waits and nothing runs on another thread: a
// connect only starts, a send only queues, and what happened since the last frame comes out
// of poll() as events.
//
// Failures are quiet: a listen or connect that cannot even start gives id 0, a send that
// cannot be made gives false, a closed or unknown id is accepted everywhere and does nothing.
// Only a failed listen keeps its reason, for the server to say why it cannot hear anyone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace orb::platform::net {

// A listener or a connection; 0 is none. Ids never repeat within a network's life.
using Id = std::uint32_t;

// An IPv4 address in host order (127.0.0.1 is 0x7F000001) and a port.
struct Address {
    std::uint32_t ipv4 = 0;
    std::uint16_t port = 0;
};

struct Event {
    enum class Type {
        Accepted,  // a listener took a new connection (`listener` says which)
        Opened,    // a connect started with connect() succeeded; sends go out from now on
        Data,      // bytes arrived on `conn`
        Closed,    // `conn` is gone: the peer left, the link failed, or a connect failed
    };
    Type type = Type::Data;
    Id conn = 0;
    Id listener = 0;  // Accepted: the listener; otherwise the connection's listener, or 0
    // Data: the bytes, valid until the next poll().
    std::span<const std::uint8_t> data;
};

enum class State { None, Connecting, Open };

class Network {
public:
    virtual ~Network() = default;

    // Listens on every local address on `port` for up to `max_connections` connections open
    // at once; a connection beyond those is accepted and closed at once (refused), so waiting
    // peers never pile up. 0 when the port cannot be had.
    virtual Id listen(std::uint16_t port, int max_connections) = 0;
    // Why the last listen gave 0, in the system's words ("Address already in use"); empty
    // after a listen that succeeded, or when the network cannot tell.
    virtual std::string listen_failure() const { return {}; }
    // The port a listener stands on (useful after listening on port 0); 0 if none.
    virtual std::uint16_t local_port(Id listener) const = 0;
    // Starts a connect and returns at once; Opened or Closed comes from a later poll().
    virtual Id connect(Address to) = 0;
    // Queues the bytes whole on an open connection, or refuses them whole (false): before
    // the connect completes, after the link is gone, or while too much is still unsent.
    virtual bool send(Id conn, std::span<const std::uint8_t> bytes) = 0;
    // Closes a connection, or a listener with every connection it accepted. No Closed event
    // follows for what is closed here.
    virtual void close(Id id) = 0;
    virtual State state(Id conn) const = 0;
    // Connections a listener holds open.
    virtual int open_connections(Id listener) const = 0;

    // Accepts, finishes connects, sends what is queued and receives, once per frame; the
    // events since the last poll, in the order they were seen, valid until the next poll.
    // What the connections did comes before what the listeners took: a connection that
    // closes and a new one that comes in the same poll give Closed, then Accepted.
    virtual std::span<const Event> poll() = 0;
};

// No network at all (the browser, which cannot open raw TCP sockets, and tests that do not
// link): every listen and connect fails, every send is refused, no event ever comes.
class NoNetwork final : public Network {
public:
    Id listen(std::uint16_t, int) override { return 0; }
    std::string listen_failure() const override { return "this build has no network"; }
    std::uint16_t local_port(Id) const override { return 0; }
    Id connect(Address) override { return 0; }
    bool send(Id, std::span<const std::uint8_t>) override { return false; }
    void close(Id) override {}
    State state(Id) const override { return State::None; }
    int open_connections(Id) const override { return 0; }
    std::span<const Event> poll() override { return {}; }
};

// The shared "no network" for whoever has none of its own.
Network& no_network();

// The system's network: POSIX sockets on the desktop and headless builds; NoNetwork in the
// browser.
std::unique_ptr<Network> make_system_network();

}  // namespace orb::platform::net
