/*
 * Opens one connection to the configured server at creation and turns touch releases and timer
 * slots into framed messages on it. Every message goes through send, which counts the outcome
 * instead of returning it, so callers carry on either way. The status line is worked out from the
 * link's state at each draw.
 */
#include "net/cliente.hpp"

#include "context/ctx.hpp"
#include "net/link_status.hpp"
#include "net/messages.hpp"
#include "run/world.hpp"

namespace orb::net {

Cliente::~Cliente() {
    if (net_) net_->close(conn_);
}

void Cliente::on_create(Ctx& c) {
    net_ = &c.net();
    conn_ = net_->connect({c.lan.server, c.lan.port});
}

platform::net::State Cliente::link() const { return net_ ? net_->state(conn_) : platform::net::State::None; }

std::string Cliente::status(const Ctx& c) const { return client_status(c.st, link(), {c.lan.server, c.lan.port}); }

void Cliente::on_draw(const Ctx& c, engine::Painter& p) const { draw_status(p, status(c)); }

void Cliente::send(std::uint8_t id, std::span<const std::uint8_t> payload) {
    // The buffer is written from its start every time; exactly the bytes written go out.
    const std::size_t n = write_frame(buffer_, id, payload);
    // A length of 0 means no frame was written, so it counts as refused without reaching the
    // network. Animal 5 goes out as three bytes: 2, 1, 5.
    if (n > 0 && net_ && net_->send(conn_, std::span<const std::uint8_t>(buffer_.data(), n)))
        ++sent_;
    else
        ++refused_;
}

void Cliente::on_global_release(Ctx& c, double, double) {
    const std::uint8_t animal[] = {static_cast<std::uint8_t>(c.st.personaje)};
    send(kAnimalMessage, animal);
}

void Cliente::on_timer(Ctx& c, int n) {
    switch (n) {
        case kColourTimer: {
            const int colour = run::planet_colour(c);
            if (colour < 0) return;  // no planet: no colour to tell
            // The check above must come first: cast to a byte, -1 would become 255.
            const std::uint8_t payload[] = {static_cast<std::uint8_t>(colour)};
            send(kColourMessage, payload);
            break;
        }
        case kRiseTimer: send(kRiseMessage, {}); break;
        case kDropTimer: send(kDropMessage, {}); break;
        default: break;
    }
}

}  // namespace orb::net
