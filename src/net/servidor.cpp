#include "net/servidor.hpp"

#include <array>

#include "context/ctx.hpp"
#include "net/personaje_online.hpp"
#include "run/world.hpp"

namespace orb::net {

namespace {

// Bytes 1 to 18 of message 1, by the server's own numbering of the animals.
constexpr std::array<int, 19> kMirrorTable{0, 1, 3, 23, 24, 25, 26, 27, 28, 29, 30, 14, 6, 2, 12, 4, 13, 31, 5};

constexpr int kColours = 4;

}  // namespace

int mirrored_animal(std::uint8_t byte) { return byte < kMirrorTable.size() ? kMirrorTable[byte] : 0; }

Servidor::~Servidor() {
    if (net_) net_->close(listener_);
}

void Servidor::on_create(Ctx& c) {
    net_ = &c.net();
    // A port already taken leaves the server deaf; the scene plays on as with no client.
    listener_ = net_->listen(c.lan.port, kMaxConnections);
    held_ = 0;
}

std::uint16_t Servidor::port() const { return net_ ? net_->local_port(listener_) : 0; }

int Servidor::open_connections() const { return net_ ? net_->open_connections(listener_) : 0; }

void Servidor::on_network(Ctx& c, const platform::net::Event& ev) {
    using T = platform::net::Event::Type;
    if (!listener_ || ev.listener != listener_) return;
    switch (ev.type) {
        case T::Accepted:
            if (!held_) {
                held_ = ev.conn;
                reader_.reset();
            }
            break;
        case T::Data:
            if (ev.conn != held_) return;  // only the held client is heard
            if (!reader_.feed(ev.data, [&](std::span<const std::uint8_t> m) { act(c, m); })) {
                net_->close(held_);
                held_ = 0;
                ++garbage_;
            }
            break;
        case T::Closed:
            if (ev.conn == held_) held_ = 0;
            break;
        case T::Opened: break;
    }
}

// One message of the held client. Bytes after a message's payload are ignored, as is a
// message too short for its id's payload, an unknown id, and a colour that is not one.
void Servidor::act(Ctx& c, std::span<const std::uint8_t> m) {
    PersonajeOnline* mirror = c.eng().first<PersonajeOnline>();
    switch (m[0]) {
        case kAnimalMessage:
            if (m.size() < 2 || !mirror) return;
            if (const int animal = mirrored_animal(m[1])) mirror->show(animal);
            break;
        case kColourMessage:
            if (m.size() < 2 || m[1] >= kColours) return;
            if (run::World* w = c.eng().first<run::World>()) w->set_colour(m[1]);
            break;
        case kRiseMessage:
            if (mirror) mirror->gravity = kRiseGravity;
            break;
        case kDropMessage:
            if (mirror) mirror->vspeed = kDropSpeed;
            break;
        default: break;
    }
}

}  // namespace orb::net
