// Two copies of the game in one test process, linked over loopback: each has a network of
// its own, as two machines would. The server listens on a port the system picks (port 0), so
// tests running side by side never meet; the client is pointed at it. Peers that are not the
// game (a raw socket, a flood) are RawPeer, and a server that never answers SilentServer.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/cliente.hpp"
#include "net/personaje_online.hpp"
#include "net/servidor.hpp"
#include "platform/net/posix_network.hpp"
#include "platform/store/base64.hpp"
#include "run/player/personaje.hpp"
#include "run/world.hpp"
#include "support/game_fixture.hpp"

namespace orb::testing {

// A save playing the given animal (its number Base64-encoded, as the save keeps it).
inline std::string save_playing(int animal) {
    return "[Juego]\nIdioma=\"2\"\n[kova]\npersonaje=\"" + store::base64_encode(std::to_string(animal)) + "\"\n";
}

// A plain TCP socket of the test's own, non-blocking, for peers the game never is.
class RawPeer {
public:
    explicit RawPeer(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Blocking for the connect only: on loopback it ends at once.
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
    }
    ~RawPeer() { close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return connected_; }
    // Writes what the system takes now; the count written.
    std::size_t write(const std::vector<std::uint8_t>& bytes, std::size_t from = 0) {
        std::size_t done = 0;
        while (from + done < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + from + done, bytes.size() - from - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }
    // Whether the other end has closed (a read sees the end of the stream or a reset).
    bool closed_by_other_end() {
        std::uint8_t b[256];
        for (;;) {
            const ssize_t n = ::recv(fd_, b, sizeof b, 0);
            if (n > 0) continue;
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// A server that never answers: a connect to it neither succeeds nor is refused for as long
// as the system's timeout, which a waiting connect would spend inside one frame. A far
// address cannot be trusted to stay silent (a network may answer for any address), so it is
// made here: a listener on this computer whose one-place queue of connections is already
// full, so the system drops every further connection request unanswered.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 0) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
        if (port_) filler_ = std::make_unique<RawPeer>(port_);  // takes the queue's one place
    }
    ~SilentServer() {
        filler_.reset();
        if (fd_ >= 0) ::close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::uint16_t port() const { return port_; }
    bool ready() const { return port_ && filler_ && filler_->connected(); }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::unique_ptr<RawPeer> filler_;
};

class LanLink : public ::testing::Test {
protected:
    // The networks first: they outlive the games that use them.
    platform::net::PosixNetwork server_net;
    platform::net::PosixNetwork client_net;
    std::unique_ptr<GameRun> server;
    std::unique_ptr<GameRun> client;

    void start_server() {
        GameConfig cfg;
        cfg.start_scene = "Servidor";
        cfg.network = &server_net;
        cfg.lan.port = 0;  // the system's choice
        server = std::make_unique<GameRun>(std::move(cfg), save_playing(1));
        ASSERT_TRUE(servidor().listening());
        ASSERT_NE(port(), 0);
    }
    // A client of the server (or of `to_port`) playing `animal`.
    void start_client(int animal, std::optional<std::uint16_t> to_port = std::nullopt) {
        GameConfig cfg;
        cfg.start_scene = "Cliente";
        cfg.network = &client_net;
        cfg.lan.port = to_port ? *to_port : port();
        client = std::make_unique<GameRun>(std::move(cfg), save_playing(animal));
    }
    // Both copies step one frame each, the client first, n times.
    void both(int n = 1) {
        for (int i = 0; i < n; ++i) {
            if (client) client->step();
            if (server) server->step();
        }
    }
    // Steps both until the client's link is open and the server holds it.
    void link() {
        for (int i = 0; i < 200 && !(cliente().link() == platform::net::State::Open && servidor().held()); ++i)
            both();
        ASSERT_EQ(cliente().link(), platform::net::State::Open);
        ASSERT_NE(servidor().held(), 0u);
    }
    // Steps only the server until `done` holds (at most `frames`); true if it did.
    template <class Done>
    bool server_until(Done&& done, int frames = 200) {
        for (int i = 0; i < frames && !done(); ++i) server->step();
        return done();
    }

    std::uint16_t port() { return servidor().port(); }
    net::Servidor& servidor() { return *server->eng().first<net::Servidor>(); }
    net::PersonajeOnline& mirror() { return *server->eng().first<net::PersonajeOnline>(); }
    net::Cliente& cliente() { return *client->eng().first<net::Cliente>(); }
    run::Personaje& animal() { return *client->eng().first<run::Personaje>(); }
    static int planet(GameRun& g) { return g.eng().first<run::World>()->colour(); }
};

}  // namespace orb::testing
