// The LAN link on a real network and against hostile peers: a connect that never answers,
// more clients than the server takes, floods, half messages, and what is closed when.
#include <fcntl.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "net/lan_fixture.hpp"
#include "net/link_status.hpp"
#include "net/messages.hpp"
#include "platform/store/storage.hpp"
#include "support/picture.hpp"

namespace orb {
namespace {

using platform::net::Event;
using platform::net::Id;
using platform::net::PosixNetwork;
using platform::net::State;
using testing::GameRun;
using testing::LanLink;
using testing::RawPeer;
using testing::SilentServer;

TEST(LanNoServer, TheConnectIsUnderwayWithoutWaitingAndTheGamePlaysOn) {
    SilentServer silent;
    ASSERT_TRUE(silent.ready());
    PosixNetwork net;
    GameConfig cfg;
    cfg.start_scene = "Cliente";
    cfg.network = &net;
    cfg.lan.port = silent.port();
    GameRun run(std::move(cfg), testing::save_playing(2));
    run.step();
    const auto& client = *run.eng().first<net::Cliente>();
    // The frame came back with the connect still in progress, on a socket that never blocks.
    ASSERT_EQ(client.link(), State::Connecting);
    const int fd = net.descriptor(client.connection());
    ASSERT_GE(fd, 0);
    EXPECT_NE(::fcntl(fd, F_GETFL, 0) & O_NONBLOCK, 0);
    // The game plays on; every send before the link is up (or after the network gives up
    // on it) fails silently.
    run.step(30);
    const int refused = client.refused();
    run.tap(240, 650);
    EXPECT_EQ(run.eng().first<run::Personaje>()->doblesalto, 1) << "the tap jumped";
    EXPECT_EQ(client.refused(), refused + 1);
    EXPECT_EQ(run.scene(), "Cliente");
}

TEST(LanNoServer, ARefusedConnectLeavesTheClientWithoutALinkAndTheGameOn) {
    PosixNetwork probe;
    const std::uint16_t closed_port = probe.local_port(probe.listen(0, 1));
    probe.close(1);
    PosixNetwork net;
    GameConfig cfg;
    cfg.start_scene = "Cliente";
    cfg.network = &net;
    cfg.lan.port = closed_port;
    GameRun run(std::move(cfg), testing::save_playing(1));
    run.step(5);
    const auto& client = *run.eng().first<net::Cliente>();
    EXPECT_EQ(client.link(), State::None);
    run.tap(240, 650);
    EXPECT_EQ(client.sent(), 0);
    EXPECT_EQ(run.scene(), "Cliente");
}

// 100 clients at once are held open; those beyond are closed as they come, every frame, so
// none waits in the system's queue and a place that frees up is taken at once.
TEST_F(LanLink, AHundredConnectionsAreKeptAndTheOnesBeyondClosedAsTheyCome) {
    start_server();
    PosixNetwork peers;
    std::vector<Id> ids;
    for (int i = 0; i < net::Servidor::kMaxConnections + 20; ++i) ids.push_back(peers.connect({platform::net::kLoopback, port()}));
    int closed = 0;
    Id first_closed = 0;
    for (int f = 0; f < 100 && closed < 20; ++f) {
        server->step();
        for (const Event& ev : peers.poll())
            if (ev.type == Event::Type::Closed) {
                ++closed;
                if (!first_closed) first_closed = ev.conn;
            }
    }
    EXPECT_EQ(closed, 20);
    EXPECT_EQ(servidor().open_connections(), net::Servidor::kMaxConnections);
    server->step(5);
    for (const Event& ev : peers.poll()) EXPECT_NE(ev.type, Event::Type::Closed);
    // The server is not behind: one leaves, the next comes in and stays.
    peers.close(ids[5]);
    server->step(2);
    EXPECT_EQ(servidor().open_connections(), net::Servidor::kMaxConnections - 1);
    RawPeer late(port());
    server->step(2);
    EXPECT_EQ(servidor().open_connections(), net::Servidor::kMaxConnections);
    EXPECT_FALSE(late.closed_by_other_end());
}

// Ten megabytes at once from a connection that is not held, and from the held one: the
// server reads a bounded share per frame, holds a bounded number of bytes, and mirrors the
// held client's valid messages only.
TEST_F(LanLink, FloodsKeepTheMemoryBoundedAndOnlyTheHeldClientsMessagesMirror) {
    start_server();
    RawPeer held(port());
    server->step();
    RawPeer other(port());
    server->step();
    ASSERT_EQ(servidor().open_connections(), 2);
    constexpr std::size_t kFlood = 10u << 20;
    // The other floods with messages that would show animal 3; the held client with colour
    // messages, then its animal.
    std::vector<std::uint8_t> other_bytes, held_bytes;
    other_bytes.reserve(kFlood);
    while (other_bytes.size() + 3 <= kFlood) other_bytes.insert(other_bytes.end(), {2, 1, 2});
    held_bytes.reserve(kFlood);
    for (std::uint8_t c = 0; held_bytes.size() + 3 <= kFlood - 3; c = static_cast<std::uint8_t>((c + 1) % 4))
        held_bytes.insert(held_bytes.end(), {2, 2, c});
    const int last_colour = held_bytes[held_bytes.size() - 1];
    held_bytes.insert(held_bytes.end(), {2, 1, 13});

    std::size_t other_at = 0, held_at = 0;
    std::size_t most_held = 0;
    int frames = 0;
    const std::vector<engine::InputEvent> none;
    for (; frames < 20000 && !(held_at == held_bytes.size() && mirror().animal() == 2); ++frames) {
        other_at += other.write(other_bytes, other_at);
        held_at += held.write(held_bytes, held_at);
        server->game->step(none);
        most_held = std::max(most_held, server_net.bytes_held());
        EXPECT_NE(mirror().animal(), 3) << "the other connection was mirrored";
        if (mirror().animal() == 3) break;
    }
    EXPECT_EQ(held_at, held_bytes.size());
    EXPECT_EQ(mirror().animal(), 2);
    EXPECT_EQ(planet(*server), last_colour);
    // Two connections: at most one poll's share of each.
    EXPECT_LE(most_held, 2 * PosixNetwork::kReadPerPoll);
    EXPECT_GE(frames, static_cast<int>(kFlood / PosixNetwork::kReadPerPoll)) << "read in bounded shares";
    EXPECT_EQ(servidor().closed_for_garbage(), 0);
}

TEST_F(LanLink, AHalfMessageThenSilenceActsOnNothingAndTheNextClientStartsClean) {
    start_server();
    {
        RawPeer peer(port());
        server->step();
        peer.write({2, 1, 13, 5, 1, 4});  // a whole message, then 2 bytes of a 5-byte one
        server->step();
        EXPECT_EQ(mirror().animal(), 2);
    }
    ASSERT_TRUE(server_until([&] { return servidor().held() == 0; }));
    RawPeer next(port());
    server->step();
    next.write({2, 1, 1});  // read from a fresh start, not as the rest of the half message
    server->step();
    EXPECT_EQ(mirror().animal(), 1);
}

TEST_F(LanLink, RandomBytesFromTheHeldClientNeverCrashAndCloseItAtTheFirstBadLength) {
    std::uint64_t seed = 12345;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint8_t>(seed >> 56);
    };
    for (int round = 0; round < 20; ++round) {
        start_server();
        RawPeer peer(port());
        server->step();
        std::vector<std::uint8_t> junk(4096);
        for (auto& b : junk) b = next();
        peer.write(junk);
        ASSERT_TRUE(server_until([&] { return servidor().held() == 0; })) << round;
        EXPECT_EQ(servidor().closed_for_garbage(), 1);
        EXPECT_TRUE(server_until([&] { return peer.closed_by_other_end(); }));
        server.reset();
    }
}

// Leaving a scene closes its socket, so a later visit can listen on the port again; so does
// the game's end.
TEST_F(LanLink, LeavingTheServerClosesItAndALaterVisitListensOnThePortAgain) {
    PosixNetwork probe;
    const std::uint16_t fixed = probe.local_port(probe.listen(0, 1));
    probe.close(1);
    GameConfig cfg;
    cfg.start_scene = "Servidor";
    cfg.network = &server_net;
    cfg.lan.port = fixed;
    server = std::make_unique<GameRun>(std::move(cfg), testing::save_playing(1));
    ASSERT_EQ(port(), fixed);
    RawPeer peer(fixed);
    server->step();
    ASSERT_EQ(servidor().open_connections(), 1);
    server->key(engine::Key::Back);
    server->step();
    ASSERT_EQ(server->scene(), "Men_");
    EXPECT_TRUE(peer.closed_by_other_end());
    PosixNetwork other;
    const Id again = other.listen(fixed, 1);
    EXPECT_NE(again, 0u) << "the port is free again";
    other.close(again);
    server->key(engine::Key::Left);  // the menu's animal opens the server scene
    server->step();
    ASSERT_EQ(server->scene(), "Servidor");
    EXPECT_EQ(port(), fixed);
    RawPeer at_end(fixed);
    server->step();
    EXPECT_EQ(servidor().open_connections(), 1);
    server.reset();  // the game ends
    EXPECT_TRUE(at_end.closed_by_other_end());
}

TEST_F(LanLink, LeavingTheClientOrEndingTheGameClosesItsConnection) {
    for (const bool by_back_key : {true, false}) {
        SCOPED_TRACE(by_back_key);
        PosixNetwork peer;
        const Id listener = peer.listen(0, 4);
        start_client(1, peer.local_port(listener));
        for (int i = 0; i < 20 && peer.open_connections(listener) == 0; ++i) {
            client->step();
            peer.poll();
        }
        ASSERT_EQ(peer.open_connections(listener), 1);
        if (by_back_key) {
            client->key(engine::Key::Back);
            client->step();
            ASSERT_EQ(client->scene(), "Men_");
        } else {
            client.reset();
        }
        bool closed = false;
        for (int i = 0; i < 20 && !closed; ++i)
            for (const Event& ev : peer.poll()) closed = closed || ev.type == Event::Type::Closed;
        EXPECT_TRUE(closed);
        EXPECT_EQ(peer.open_connections(listener), 0);
        client.reset();
    }
}

// A client that closes and connects again before the server's next frame (the game's own
// client does so when Enter is pressed again in its scene) is held in that very frame: the
// server sees the old connection go before the new one comes.
TEST_F(LanLink, AClientThatReconnectsWithinOneServerFrameIsHeld) {
    for (const bool own_client : {true, false}) {
        SCOPED_TRACE(own_client ? "the game's client, Enter again" : "a raw peer");
        start_server();
        std::unique_ptr<RawPeer> raw;
        Id before = 0;
        if (own_client) {
            start_client(13);
            link();
            before = servidor().held();
            client->key(engine::Key::Enter);
            client->step();  // the scene is built anew: the old socket closed, a new connect made
            ASSERT_EQ(client->scene(), "Cliente");
        } else {
            raw = std::make_unique<RawPeer>(port());
            server->step();
            before = servidor().held();
            ASSERT_NE(before, 0u);
            raw = std::make_unique<RawPeer>(port());  // the old one closes, then the new one connects
        }
        server->step();
        EXPECT_NE(servidor().held(), 0u) << "the new connection is held at once";
        EXPECT_NE(servidor().held(), before);
        EXPECT_EQ(servidor().open_connections(), 1);
        if (own_client) {
            link();
            client->tap(240, 650);
            both(2);
        } else {
            raw->write({2, 1, 13});
            server->step();
        }
        EXPECT_EQ(mirror().animal(), 2) << "and mirrored";
        client.reset();
        server.reset();
    }
}

// A phone that leaves the network says nothing and never closes: its connection stays open
// and silent. Held, it keeps the mirror until it has been silent for kSilentFrames, then the
// first other client that speaks takes it; a held client that goes on speaking keeps it.
struct Silence {
    int held_speaks_every;  // frames between the held client's messages; 0: it stops at once
    int replaced_at;        // the frame the other client takes the mirror; 0: never
};

class HeldSilence : public LanLink, public ::testing::WithParamInterface<Silence> {};

TEST_P(HeldSilence, AHeldClientSilentTooLongGivesWayToOneThatSpeaks) {
    const Silence s = GetParam();
    start_server();
    RawPeer held(port());
    server->step();
    const Id held_id = servidor().held();
    ASSERT_NE(held_id, 0u);
    RawPeer other(port());
    server->step();
    held.write({2, 1, 1});  // animal 1, then (maybe) silence; it never reads what comes back
    server->step();
    ASSERT_EQ(mirror().animal(), 1);
    // The other speaks in every frame from now on, naming animal 2 (byte 13).
    int replaced = 0;
    for (int f = 1; f <= 3 * net::Servidor::kSilentFrames && !replaced; ++f) {
        other.write({2, 1, 13});
        if (s.held_speaks_every && f % s.held_speaks_every == 0) held.write({2, 1, 1});
        server->step();
        if (mirror().animal() == 2) replaced = f;
    }
    EXPECT_EQ(replaced, s.replaced_at);
    if (s.replaced_at) {
        EXPECT_NE(servidor().held(), held_id);
        EXPECT_EQ(servidor().open_connections(), 2) << "the silent one is not closed, only no longer heard";
        // Now the silent one is the one not heard.
        held.write({2, 1, 1});
        server->step();
        EXPECT_EQ(mirror().animal(), 2);
    } else {
        EXPECT_EQ(servidor().held(), held_id);
        EXPECT_EQ(mirror().animal(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, HeldSilence,
                         ::testing::Values(Silence{0, net::Servidor::kSilentFrames},
                                           Silence{net::Servidor::kSilentFrames / 2, 0},
                                           Silence{net::Servidor::kSilentFrames - 1, 0}));

// The game's own client, held, whose copy stops running (a phone gone from the network): a
// client that speaks takes the mirror once the first has said nothing for long enough.
TEST_F(LanLink, AGameClientThatStopsAnsweringGivesWayToAnotherThatSpeaks) {
    start_server();
    start_client(1);
    link();
    client->tap(240, 650);
    both(80);  // the jump and its landing are told; the client's copy then stops
    ASSERT_EQ(mirror().animal(), 1);
    const Id gone = servidor().held();
    RawPeer other(port());
    int frames = 0;
    for (; frames < 2 * net::Servidor::kSilentFrames && mirror().animal() != 2; ++frames) {
        other.write({2, 1, 13});
        server->step();
    }
    EXPECT_EQ(mirror().animal(), 2);
    EXPECT_NE(servidor().held(), gone);
    EXPECT_LE(frames, net::Servidor::kSilentFrames);
    EXPECT_GE(frames, net::Servidor::kSilentFrames - 80);
}

// A port another program listens on: the server says so once, with the port and the
// system's reason, and its scene shows that it is not listening.
TEST(LanTakenPort, TheServerSaysOnceWhyItIsDeafAndItsSceneShowsIt) {
    for (const int idiomas : {1, 2}) {
        SCOPED_TRACE(idiomas);
        PosixNetwork other;
        const Id taken = other.listen(0, 1);
        const std::uint16_t p = other.local_port(taken);
        ASSERT_NE(p, 0);
        std::vector<std::string> lines;
        store::set_reporter([&](const std::string& line) { lines.push_back(line); });
        PosixNetwork net;
        GameConfig cfg;
        cfg.start_scene = "Servidor";
        cfg.network = &net;
        cfg.lan.port = p;
        GameRun run(std::move(cfg), "[Juego]\nIdioma=\"" + std::to_string(idiomas) + "\"\n");
        run.step(60);
        store::set_reporter({});
        const auto& server = *run.eng().first<net::Servidor>();
        EXPECT_FALSE(server.listening());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("port " + std::to_string(p)), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::strerror(EADDRINUSE)), std::string::npos) << lines[0];
        const std::string shown = (idiomas == 1 ? "Sin escuchar en el puerto " : "Not listening on port ") + std::to_string(p);
        EXPECT_TRUE(testing::shows_whole(run.canvas, net::kStatusFont, shown, {0, 700, 480, 800}, net::kStatusInk))
            << shown;
        EXPECT_EQ(run.scene(), "Servidor") << "the scene plays on";
    }
}

// From a run begun on the animals screen (the origin is then a new run, not the menu) the
// test scenes still lead back to the menu: they have no other way out.
TEST(LanScenes, TheBackKeyLeavesThroughThePlanetWhateverTheOrigin) {
    for (const char* scene : {"Cliente", "Servidor"}) {
        GameRun run(scene, 1, testing::save_playing(1));
        run.st().last_room_main = 0;
        run.step();
        run.key(engine::Key::Back);
        run.step();
        EXPECT_EQ(run.scene(), "Men_") << scene;
    }
}

}  // namespace
}  // namespace orb
