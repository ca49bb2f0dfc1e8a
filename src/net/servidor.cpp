#include "net/servidor.hpp"

#include <array>

#include "context/ctx.hpp"
#include "net/link_status.hpp"
#include "net/personaje_online.hpp"
#include "platform/store/storage.hpp"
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
    wanted_port_ = c.lan.port;
    listener_ = net_->listen(c.lan.port, kMaxConnections);
    held_ = 0;
    if (!listener_) {
        // The scene plays on as with no client; whoever runs it is told why nobody is heard,
        // and the scene shows that it is not listening.
        failure_ = net_->listen_failure();
        if (failure_.empty()) failure_ = "no reason given";
        store::report("orbelune: the LAN server cannot listen on port " + std::to_string(wanted_port_) + ": " +
                      failure_);
    }
}

void Servidor::on_step(Ctx&) {
    if (silent_ < kSilentFrames) ++silent_;
}

std::uint16_t Servidor::port() const { return net_ ? net_->local_port(listener_) : 0; }

int Servidor::open_connections() const { return net_ ? net_->open_connections(listener_) : 0; }

std::string Servidor::status(const Ctx& c) const {
    return server_status(c.st, listening(), listening() ? port() : wanted_port_, open_connections());
}

void Servidor::on_draw(const Ctx& c, engine::Painter& p) const { draw_status(p, status(c)); }

void Servidor::on_network(Ctx& c, const platform::net::Event& ev) {
    using T = platform::net::Event::Type;
    if (!listener_ || ev.listener != listener_) return;
    switch (ev.type) {
        case T::Accepted:
            readers_[ev.conn] = MessageReader{};
            if (!held_) {
                held_ = ev.conn;
                silent_ = 0;
            }
            break;
        case T::Data: hear(c, ev.conn, ev.data); break;
        case T::Closed:
            readers_.erase(ev.conn);
            if (ev.conn == held_) held_ = 0;
            break;
        case T::Opened: break;
    }
}

// Every connection's bytes are read, so each stays in step with its frames, but only the
// held client's messages act. Another client takes the mirror with its first whole message
// when none is held or the held one has been silent too long; that message and those after
// it then act.
void Servidor::hear(Ctx& c, platform::net::Id conn, std::span<const std::uint8_t> bytes) {
    const auto it = readers_.find(conn);
    if (it == readers_.end()) return;
    const bool ok = it->second.feed(bytes, [&](std::span<const std::uint8_t> m) {
        if (conn != held_ && (!held_ || silent_ >= kSilentFrames)) held_ = conn;
        if (conn != held_) return;
        silent_ = 0;
        act(c, m);
    });
    if (ok) return;
    readers_.erase(it);
    net_->close(conn);
    if (conn == held_) held_ = 0;
    ++garbage_;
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
