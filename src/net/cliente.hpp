// The LAN test client `cliente` of the scene `Cliente`: sends the player's animal at every
// release of a touch and the planet's colour one frame after each change (the animal starts
// the timer). Its connect never waits: it starts when the client is made, and until it has
// gone through (or after the link is lost) every send fails silently and the game plays on.
// The socket is closed when the client goes, with its scene or with the game. Its scene
// shows the link's state in a small line at the foot of the view.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/entity.hpp"
#include "platform/net/network.hpp"

namespace orb::net {

class Cliente final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "cliente";
    // The one send buffer, fixed in size and reused for every message.
    static constexpr std::size_t kBufferSize = 1024;
    // The timer slots: 1 sends the planet's colour (the animal starts it); 2 and 3 would send
    // messages 3 and 4, which nothing starts, so those are never sent.
    static constexpr int kColourTimer = 1;
    static constexpr int kRiseTimer = 2;
    static constexpr int kDropTimer = 3;

    Cliente() : Entity(kKind) {}
    ~Cliente() override;

    void on_create(Ctx& c) override;
    void on_global_release(Ctx& c, double x, double y) override;
    void on_timer(Ctx& c, int n) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

    platform::net::Id connection() const { return conn_; }
    platform::net::State link() const;
    // The line its scene shows about the link.
    std::string status(const Ctx& c) const;
    // Messages handed to the network whole, and those it refused (no link yet, or lost).
    int sent() const { return sent_; }
    int refused() const { return refused_; }

private:
    void send(std::uint8_t id, std::span<const std::uint8_t> payload);

    platform::net::Network* net_ = nullptr;
    platform::net::Id conn_ = 0;
    std::array<std::uint8_t, kBufferSize> buffer_{};
    int sent_ = 0;
    int refused_ = 0;
};

}  // namespace orb::net
