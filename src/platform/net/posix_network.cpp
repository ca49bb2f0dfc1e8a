/*
 * Runs non-blocking IPv4 TCP sockets out of one map of ids, with poll() doing the work of each
 * frame. A link that breaks during connect() or send() is only marked failed; the next poll()
 * drops it and reports Closed. Within poll() the failed sockets go first, then connections are
 * finished, flushed and read, then dead ones are dropped, and last the listeners accept. Events
 * and the bytes they point to live in members that the next poll() clears.
 */
#include "platform/net/posix_network.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orb::platform::net {

namespace {

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;  // a peer gone must not kill the game with SIGPIPE
#else
constexpr int kSendFlags = 0;
#endif

// The send, receive and accept loops run until the system has no more to give, so a blocking
// descriptor would stall the frame. Accepted sockets pass through here too, as they need not
// inherit the listener's flags.
bool make_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
#ifdef SO_NOSIGPIPE
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    return true;
}

int new_socket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (!make_nonblocking(fd)) {
        const int err = errno;
        ::close(fd);
        errno = err;  // the caller tells why
        return -1;
    }
    return fd;
}

// An interrupted call counts as "not now": the loop stops and the rest waits for a later poll().
bool would_block(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EINTR; }

}  // namespace

std::unique_ptr<Network> make_system_network() { return std::make_unique<PosixNetwork>(); }

PosixNetwork::PosixNetwork() = default;

PosixNetwork::~PosixNetwork() {
    for (auto& [id, s] : socks_) ::close(s.fd);
}

Id PosixNetwork::listen(std::uint16_t port, int max_connections) {
    listen_failure_.clear();
    const int fd = new_socket();
    if (fd < 0) {
        listen_failure_ = std::strerror(errno);
        return 0;
    }
    // A server left a moment ago leaves its port in TIME_WAIT; the next visit must get it.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) < 0 || ::listen(fd, SOMAXCONN) < 0) {
        listen_failure_ = std::strerror(errno);
        ::close(fd);
        return 0;
    }
    const Id id = next_id_++;
    Sock& s = socks_[id];
    s.fd = fd;
    s.kind = Kind::Listener;
    s.state = State::Open;
    // A negative limit becomes 0, which refuses every peer.
    s.max = max_connections < 0 ? 0 : max_connections;
    return id;
}

std::uint16_t PosixNetwork::local_port(Id listener) const {
    const auto it = socks_.find(listener);
    if (it == socks_.end() || it->second.kind != Kind::Listener) return 0;
    // Asks the system rather than remembering the requested port, because listening on port 0 lets
    // the system pick one.
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(it->second.fd, reinterpret_cast<sockaddr*>(&a), &len) < 0) return 0;
    return ntohs(a.sin_port);
}

Id PosixNetwork::connect(Address to) {
    const int fd = new_socket();
    if (fd < 0) return 0;
    // The messages are a few bytes each and should go at once, not wait to be merged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(to.port);
    a.sin_addr.s_addr = htonl(to.ipv4);
    const Id id = next_id_++;
    Sock& s = socks_[id];
    s.fd = fd;
    s.kind = Kind::Outgoing;
    s.state = State::Connecting;
    // Non-blocking: this starts the connect and returns; poll() sees how it ends.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) < 0 && errno != EINPROGRESS &&
        errno != EINTR) {
        // The id is still returned, so a connect refused on the spot reaches the caller the same
        // way as a later failure: as Closed from the next poll().
        s.state = State::None;
        s.failed = true;
    }
    return id;
}

bool PosixNetwork::send(Id conn, std::span<const std::uint8_t> bytes) {
    const auto it = socks_.find(conn);
    if (it == socks_.end()) return false;
    Sock& s = it->second;
    if (s.kind == Kind::Listener || s.state != State::Open || s.failed) return false;
    // Checked before a byte goes out, so a refusal for lack of room leaves nothing half sent.
    if (s.unsent.size() + bytes.size() > kMaxUnsent) return false;
    std::size_t sent = 0;
    // Sends directly only when nothing is queued; otherwise new bytes would overtake older ones.
    // If the system takes 60 of 100 bytes, the other 40 are queued and the call still returns
    // true.
    if (s.unsent.empty()) {
        while (sent < bytes.size()) {
            const ssize_t n = ::send(s.fd, bytes.data() + sent, bytes.size() - sent, kSendFlags);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && would_block(errno)) break;
            s.failed = true;
            s.state = State::None;
            return false;
        }
    }
    if (sent < bytes.size()) {
        s.unsent.reserve(kMaxUnsent);  // once, to the bound: the queue never grows past it
        s.unsent.insert(s.unsent.end(), bytes.begin() + static_cast<std::ptrdiff_t>(sent), bytes.end());
    }
    return true;
}

void PosixNetwork::close(Id id) { drop(id, false); }

// Shared end of close(), which passes tell = false, and of poll(), which passes true so that
// Closed is reported. An unknown id does nothing.
void PosixNetwork::drop(Id id, bool tell) {
    const auto it = socks_.find(id);
    if (it == socks_.end()) return;
    Sock& s = it->second;
    if (s.kind == Kind::Listener) {
        // A listener takes its accepted connections with it, without events. Erasing other map
        // entries leaves `s` valid for the steps below.
        for (auto c = socks_.begin(); c != socks_.end();) {
            if (c->second.kind == Kind::Accepted && c->second.listener == id) {
                ::close(c->second.fd);
                c = socks_.erase(c);
            } else {
                ++c;
            }
        }
    } else if (s.kind == Kind::Accepted) {
        // Gives the place back to the listener, so that accept_all() can fill it again.
        if (const auto l = socks_.find(s.listener); l != socks_.end()) --l->second.open;
    }
    if (tell) events_.push_back({Event::Type::Closed, id, s.kind == Kind::Accepted ? s.listener : 0, {}});
    ::close(s.fd);
    socks_.erase(id);
}

State PosixNetwork::state(Id conn) const {
    const auto it = socks_.find(conn);
    // A listener is stored as Open, but to callers it is no connection and reads as None.
    return it == socks_.end() || it->second.kind == Kind::Listener ? State::None : it->second.state;
}

int PosixNetwork::open_connections(Id listener) const {
    const auto it = socks_.find(listener);
    return it == socks_.end() || it->second.kind != Kind::Listener ? 0 : it->second.open;
}

int PosixNetwork::descriptor(Id id) const {
    const auto it = socks_.find(id);
    return it == socks_.end() ? -1 : it->second.fd;
}

// Counts capacity, not size: clearing the inbox or emptying a queue keeps its memory.
std::size_t PosixNetwork::bytes_held() const {
    std::size_t n = inbox_.capacity();
    for (const auto& [id, s] : socks_) n += s.unsent.capacity();
    return n;
}

// Takes a bounded number of peers, refused ones included, so a rush of connects cannot hold up the
// frame; the rest stay in the system's backlog until the next poll().
void PosixNetwork::accept_all(Id id, Sock& l) {
    for (int i = 0; i < kAcceptsPerPoll; ++i) {
        const int fd = ::accept(l.fd, nullptr, nullptr);
        if (fd < 0) return;  // none waiting (or a peer that gave up meanwhile)
        if (l.open >= l.max || !make_nonblocking(fd)) {
            ::close(fd);  // refused: the server is full
            continue;
        }
        const Id cid = next_id_++;
        Sock& c = socks_[cid];  // std::map: `l` stays valid
        c.fd = fd;
        c.kind = Kind::Accepted;
        c.state = State::Open;
        c.listener = id;
        ++l.open;
        events_.push_back({Event::Type::Accepted, cid, id, {}});
    }
}

// Sends from the front of the queue and removes just what the system took, so the order of bytes
// holds over several polls. A failure is left in s.failed for poll() to act on.
void PosixNetwork::flush(Sock& s) {
    std::size_t sent = 0;
    while (sent < s.unsent.size()) {
        const ssize_t n = ::send(s.fd, s.unsent.data() + sent, s.unsent.size() - sent, kSendFlags);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && would_block(errno)) break;
        s.failed = true;
        break;
    }
    s.unsent.erase(s.unsent.begin(), s.unsent.begin() + static_cast<std::ptrdiff_t>(sent));
}

// Appends up to kReadPerPoll bytes to the shared inbox and makes one Data event of them. Bytes
// beyond that stay in the system's buffer, and the next poll() finds the socket readable again.
// False means the link is over, though bytes read before the end are still reported.
bool PosixNetwork::receive(Id id, Sock& s) {
    const std::size_t start = inbox_.size();
    inbox_.resize(start + kReadPerPoll);  // reserved beforehand: no reallocation here
    std::size_t got = 0;
    bool alive = true;
    while (got < kReadPerPoll) {
        const std::size_t want = kReadPerPoll - got;
        const ssize_t n = ::recv(s.fd, inbox_.data() + start + got, want, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            // A short read took all there was: asking again would only hear "nothing more".
            if (static_cast<std::size_t>(n) < want) break;
            continue;
        }
        if (n < 0 && would_block(errno)) break;
        alive = false;  // 0: the peer closed; below 0: the link failed
        break;
    }
    // Cuts off the unused room, so the next connection's bytes start right behind these.
    inbox_.resize(start + got);
    if (got > 0)
        events_.push_back({Event::Type::Data, id, s.kind == Kind::Accepted ? s.listener : 0,
                           std::span<const std::uint8_t>(inbox_.data() + start, got)});
    return alive;
}

std::span<const Event> PosixNetwork::poll() {
    events_.clear();
    inbox_.clear();
    fds_.clear();
    fd_ids_.clear();
    gone_.clear();
    std::size_t readers = 0;
    for (const auto& [id, s] : socks_) {
        if (s.failed) {
            gone_.push_back(id);
            continue;
        }
        short want = POLLIN;
        // A pending connect shows its end as writability. An open link asks for that only while
        // bytes are queued, since an idle socket is nearly always writable.
        if (s.state == State::Connecting) want = POLLOUT;
        else if (!s.unsent.empty()) want |= POLLOUT;
        if (s.kind != Kind::Listener) ++readers;
        fds_.push_back({s.fd, want, 0});
        fd_ids_.push_back(id);
    }
    // The Data events point into the inbox, so it must not move while they are made.
    inbox_.reserve(readers * kReadPerPoll);
    for (const Id id : gone_) drop(id, true);
    gone_.clear();
    // The zero timeout makes this a check, not a wait. The early return still hands out the Closed
    // events made just above.
    if (fds_.empty() || ::poll(fds_.data(), static_cast<nfds_t>(fds_.size()), 0) <= 0) return events_;
    // Connections first, listeners after: a client that closes and connects again between
    // two polls must be seen to leave before its new connection comes, or a server that
    // holds one client would take the new one while the old still counts as held, then
    // see the old one close and hold nobody.
    for (std::size_t i = 0; i < fds_.size(); ++i) {
        const short got = fds_[i].revents;
        if (!got) continue;
        const auto it = socks_.find(fd_ids_[i]);
        if (it == socks_.end() || it->second.kind == Kind::Listener) continue;
        const Id id = it->first;
        Sock& s = it->second;
        if (s.state == State::Connecting) {
            int err = 0;
            socklen_t len = sizeof err;
            // SO_ERROR tells how the connect ended; writability alone also comes with a failed
            // one.
            if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) err = errno;
            if (err == 0 && (got & POLLOUT)) {
                s.state = State::Open;
                events_.push_back({Event::Type::Opened, id, 0, {}});
            } else if (err != 0 || (got & (POLLERR | POLLHUP))) {
                gone_.push_back(id);
            }
            // Reading starts with the next poll(), so Opened comes before any Data.
            continue;
        }
        if (got & POLLOUT) flush(s);
        bool alive = !s.failed;
        // receive() stands first so that it runs even after a failed flush: bytes that had already
        // arrived are delivered before Closed.
        if (got & (POLLIN | POLLHUP | POLLERR)) alive = receive(id, s) && alive;
        if (!alive) gone_.push_back(id);
    }
    // Dropped only after the loop, so Closed follows the connection's last Data, and before the
    // accepts below, so a place freed in this poll can be taken at once.
    for (const Id id : gone_) drop(id, true);
    gone_.clear();
    for (std::size_t i = 0; i < fds_.size(); ++i) {
        if (!(fds_[i].revents & POLLIN)) continue;
        const auto it = socks_.find(fd_ids_[i]);
        if (it != socks_.end() && it->second.kind == Kind::Listener) accept_all(it->first, it->second);
    }
    return events_;
}

}  // namespace orb::platform::net
