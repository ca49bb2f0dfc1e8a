// The LAN test server `servidor` of the scene `Servidor`: listens for up to kMaxConnections
// clients and mirrors one of them, the held client, on the mirror animal and the planet.
//
// The held client is the first connection; others stay open but are not heard. When the held
// one leaves, the next connection to come is held. A held client that has said nothing for
// kSilentFrames gives way to the first other client that speaks, and while none is held the
// first to speak is held at once: a phone that left the network without a word (its
// connection stays open, as nothing is ever sent back to it) must not keep the mirror from
// everyone else. Every connection has its own reader (see net/messages.hpp), so a client
// heard late is read from a message's start; a connection whose stream turns out garbage is
// closed, and no longer held if it was.
//
// A port that cannot be had leaves the server deaf: it says so once on the standard error,
// with the port and the system's reason, and its scene shows "not listening". The listener,
// and every connection with it, is closed when the server goes, with its scene or with the
// game, so a later visit can listen on the port again.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "net/messages.hpp"
#include "platform/engine/entity.hpp"
#include "platform/net/network.hpp"

namespace orb::net {

// The server's own reading of message 1's animal byte: the catalogue animal whose art the
// mirror takes, or 0 (bytes 0 and 19 to 255) to leave the mirror as it is.
int mirrored_animal(std::uint8_t byte);

class Servidor final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "servidor";
    static constexpr int kMaxConnections = 100;
    // What messages 3 and 4 give the mirror.
    static constexpr double kRiseGravity = -5;
    static constexpr double kDropSpeed = 12;
    // Three seconds. A client that plays talks at every tap and every landing, so a held one
    // this quiet has most likely gone; and it only gives way to another that is talking, so
    // a held player who stops for a moment with no one else playing keeps the mirror.
    // Silence rather than TCP keepalive: a phone whose game was sent to the background still
    // answers the system's probes, and their timings are the system's to set and to cap,
    // not the game's frames.
    static constexpr int kSilentFrames = 180;

    Servidor() : Entity(kKind) {}
    ~Servidor() override;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_network(Ctx& c, const platform::net::Event& ev) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

    bool listening() const { return listener_ != 0; }
    // The port it stands on, or 0 when not listening.
    std::uint16_t port() const;
    // Why it is not listening (the system's words), or empty.
    const std::string& listen_failure() const { return failure_; }
    platform::net::Id held() const { return held_; }
    // Frames since the held client's last whole message (or since it was held).
    int held_silent() const { return silent_; }
    int open_connections() const;
    // Connections closed for sending garbage.
    int closed_for_garbage() const { return garbage_; }
    // The line its scene shows about the link.
    std::string status(const Ctx& c) const;

private:
    void hear(Ctx& c, platform::net::Id conn, std::span<const std::uint8_t> bytes);
    void act(Ctx& c, std::span<const std::uint8_t> message);

    platform::net::Network* net_ = nullptr;
    platform::net::Id listener_ = 0;
    platform::net::Id held_ = 0;
    std::uint16_t wanted_port_ = 0;
    std::string failure_;
    int silent_ = 0;
    // One per open connection: at most kMaxConnections, each a frame's worth of bytes.
    std::map<platform::net::Id, MessageReader> readers_;
    int garbage_ = 0;
};

}  // namespace orb::net
