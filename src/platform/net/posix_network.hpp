// The network over POSIX sockets, for the desktop and headless builds. Every socket is
// non-blocking and one poll() call a frame asks them all what is ready; nothing waits.
//
// Memory is bounded whatever the peers do:
// - each connection keeps at most kMaxUnsent bytes queued for sending (a send beyond that is
//   refused whole);
// - at most kReadPerPoll bytes are taken from each connection in one poll, into one buffer
//   shared by all connections that is reused every poll; a peer that sends faster than that
//   waits in the system's own buffers and, once those are full, in its own sends;
// - a listener keeps at most its max_connections open, and takes at most kAcceptsPerPoll new
//   ones per poll, refusing those beyond the limit at once.
// So a poll's work and memory are bounded by the number of open connections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/network.hpp"

struct pollfd;

namespace orb::platform::net {

class PosixNetwork final : public Network {
public:
    static constexpr std::size_t kReadPerPoll = 4096;
    static constexpr std::size_t kMaxUnsent = 4096;
    static constexpr int kAcceptsPerPoll = 256;

    PosixNetwork();
    ~PosixNetwork() override;
    PosixNetwork(const PosixNetwork&) = delete;
    PosixNetwork& operator=(const PosixNetwork&) = delete;

    Id listen(std::uint16_t port, int max_connections) override;
    std::string listen_failure() const override { return listen_failure_; }
    std::uint16_t local_port(Id listener) const override;
    Id connect(Address to) override;
    bool send(Id conn, std::span<const std::uint8_t> bytes) override;
    void close(Id id) override;
    State state(Id conn) const override;
    int open_connections(Id listener) const override;
    std::span<const Event> poll() override;

    // For tests: the socket behind an id (-1 if none), and the bytes the network holds now in
    // its receive buffer and send queues.
    int descriptor(Id id) const;
    std::size_t bytes_held() const;

private:
    enum class Kind { Listener, Accepted, Outgoing };
    struct Sock {
        int fd = -1;
        Kind kind = Kind::Outgoing;
        State state = State::None;
        Id listener = 0;      // Accepted: the listener that took it
        int max = 0;          // Listener: connections allowed at once
        int open = 0;         // Listener: connections open now
        bool failed = false;  // the link broke outside poll(); Closed comes with the next poll
        std::vector<std::uint8_t> unsent;
    };

    void drop(Id id, bool tell);
    void accept_all(Id id, Sock& s);
    void flush(Sock& s);
    // Reads what a connection has (up to the budget); false when the link is gone.
    bool receive(Id id, Sock& s);

    std::map<Id, Sock> socks_;  // by id, so every poll visits them in the order they came
    std::vector<Event> events_;
    std::vector<std::uint8_t> inbox_;  // this poll's received bytes, all connections
    std::vector<pollfd> fds_;
    std::vector<Id> fd_ids_;
    std::vector<Id> gone_;
    std::string listen_failure_;
    Id next_id_ = 1;
};

}  // namespace orb::platform::net
