// The LAN test server `servidor` of the scene `Servidor`: listens for up to kMaxConnections
// clients and mirrors one of them, the held client, on the mirror animal and the planet.
//
// The held client is the first connection; others stay open but are not heard. When the held
// one leaves, the next connection to come is held (those already open stay unheard). A held
// client whose stream turns out garbage (see net/messages.hpp) is closed and no longer held.
// The listener, and every connection with it, is closed when the server goes, with its scene
// or with the game, so a later visit can listen on the port again.
#pragma once

#include <cstdint>
#include <span>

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

    Servidor() : Entity(kKind) {}
    ~Servidor() override;

    void on_create(Ctx& c) override;
    void on_network(Ctx& c, const platform::net::Event& ev) override;
    void on_draw(const Ctx&, engine::Painter&) const override {}

    bool listening() const { return listener_ != 0; }
    std::uint16_t port() const;
    platform::net::Id held() const { return held_; }
    int open_connections() const;
    // Held clients closed for sending garbage.
    int closed_for_garbage() const { return garbage_; }

private:
    void act(Ctx& c, std::span<const std::uint8_t> message);

    platform::net::Network* net_ = nullptr;
    platform::net::Id listener_ = 0;
    platform::net::Id held_ = 0;
    MessageReader reader_;
    int garbage_ = 0;
};

}  // namespace orb::net
