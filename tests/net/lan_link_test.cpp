// Two copies of the game linked over loopback: what the client sends, what the server's
// mirror and planet show, and which client the server hears.
#include <algorithm>
#include <vector>

#include "animals/catalogue.hpp"
#include "net/lan_fixture.hpp"
#include "net/link_status.hpp"
#include "net/messages.hpp"
#include "support/picture.hpp"

namespace orb {
namespace {

using platform::net::Event;
using platform::net::Id;
using platform::net::State;
using testing::GameRun;
using testing::LanLink;
using testing::RawPeer;

// A listener of the test's own standing in for the server, which keeps every byte the
// client sends, frame by frame.
struct Listener {
    platform::net::PosixNetwork net;
    Id id = net.listen(0, 10);
    std::vector<std::uint8_t> bytes;
    void poll() {
        for (const Event& ev : net.poll())
            if (ev.type == Event::Type::Data) bytes.insert(bytes.end(), ev.data.begin(), ev.data.end());
    }
    std::uint16_t port() const { return net.local_port(id); }
};

class ClientBytes : public LanLink {
protected:
    Listener peer;
    // The client's frame, then whatever reached the listener in it.
    std::vector<std::uint8_t> frame() {
        client->step();
        peer.bytes.clear();
        peer.poll();
        return peer.bytes;
    }
    void open(int animal) {
        start_client(animal, peer.port());
        for (int i = 0; i < 50 && cliente().link() != State::Open; ++i) frame();
        ASSERT_EQ(cliente().link(), State::Open);
        // Let the first landing of the scene and its colour message go by.
        for (int i = 0; i < 30; ++i) frame();
    }
};

TEST_F(ClientBytes, EachReleaseSendsTheAnimalOnceAndThePressNothing) {
    for (const int animal : {1, 2, 20, 39}) {
        SCOPED_TRACE(animal);
        open(animal);
        for (int tap = 0; tap < 3; ++tap) {
            client->press(240, 650);
            EXPECT_EQ(frame(), std::vector<std::uint8_t>{}) << "the press sends nothing";
            client->release(240, 650);
            const std::vector<std::uint8_t> want{2, net::kAnimalMessage, static_cast<std::uint8_t>(animal)};
            EXPECT_EQ(frame(), want) << "tap " << tap;
            for (int i = 0; i < 60; ++i) frame();  // the jump's landing sends its colour
        }
    }
}

// A landing changes the planet two frames later; the colour goes out one frame after that.
TEST_F(ClientBytes, ALandingSendsTheNewColourOneFrameAfterThePlanetChanges) {
    open(1);
    for (int jump = 0; jump < 4; ++jump) {
        SCOPED_TRACE(jump);
        client->tap(240, 650);
        peer.poll();  // the tap's own message
        int landed = -1, changed = -1, sent = -1, f = 0;
        int before = planet(*client);
        std::vector<std::uint8_t> got;
        for (; f < 120 && sent < 0; ++f) {
            const bool in_air = animal().doblesalto > 0;
            got = frame();
            if (in_air && animal().doblesalto == 0) landed = f;
            if (changed < 0 && planet(*client) != before) changed = f;
            if (!got.empty()) sent = f;
        }
        ASSERT_GE(landed, 0);
        EXPECT_EQ(changed, landed + 2);
        EXPECT_EQ(sent, changed + 1);
        const std::vector<std::uint8_t> want{2, net::kColourMessage, static_cast<std::uint8_t>(planet(*client))};
        EXPECT_EQ(got, want);
        before = planet(*client);
    }
}

// The server's own animal table: the client puts its catalogue number in the byte as it is.
struct Mirrored {
    int played;
    int shown;  // 0: the mirror stays as it was
};

class MirrorTable : public LanLink, public ::testing::WithParamInterface<Mirrored> {};

TEST_P(MirrorTable, TheServerShowsTheAnimalItsTableReadsFromTheByte) {
    const Mirrored m = GetParam();
    start_server();
    start_client(m.played);
    link();
    both(30);
    client->tap(240, 650);
    both(3);
    if (m.shown) {
        EXPECT_EQ(mirror().animal(), m.shown);
        EXPECT_EQ(mirror().sprite, animals::art(m.shown, animals::Role::Walk));
    } else {
        EXPECT_EQ(mirror().animal(), 0);
        EXPECT_EQ(mirror().sprite, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, MirrorTable,
                         ::testing::Values(Mirrored{1, 1}, Mirrored{2, 3}, Mirrored{3, 23}, Mirrored{10, 30},
                                           Mirrored{11, 14}, Mirrored{13, 2}, Mirrored{17, 31}, Mirrored{18, 5},
                                           Mirrored{19, 0}, Mirrored{20, 0}, Mirrored{39, 0}));

TEST_F(LanLink, TheServersPlanetTakesEveryColourTheClientsPlanetTakes) {
    start_server();
    start_client(1);
    link();
    int changes = 0;
    for (int jump = 0; jump < 8; ++jump) {
        client->tap(240, 650);
        both(1);
        for (int f = 0; f < 60; ++f) {
            const int before = planet(*client);
            both();
            if (planet(*client) != before) {
                ++changes;
                both();  // the colour goes out the frame after
                EXPECT_EQ(planet(*server), planet(*client)) << "jump " << jump;
            }
        }
    }
    EXPECT_GE(changes, 8);
}

TEST_F(LanLink, ASecondClientIsNotHeardWhileTheFirstIsAndTheNextToComeIsHeldOnceItLeaves) {
    start_server();
    RawPeer first(port());
    server->step();
    const Id held = servidor().held();
    ASSERT_NE(held, 0u);
    RawPeer second(port());
    server->step();
    EXPECT_EQ(servidor().held(), held);
    EXPECT_EQ(servidor().open_connections(), 2);

    second.write({2, 1, 2});
    server->step();
    EXPECT_EQ(mirror().animal(), 0) << "the second client is not mirrored";
    first.write({2, 1, 1});
    server->step();
    EXPECT_EQ(mirror().animal(), 1);

    first.close();
    ASSERT_TRUE(server_until([&] { return servidor().held() == 0; }));
    RawPeer third(port());
    server->step();
    EXPECT_NE(servidor().held(), 0u);
    EXPECT_NE(servidor().held(), held);
    second.write({2, 1, 2});
    server->step();
    EXPECT_EQ(mirror().animal(), 1) << "the one already open stays unheard behind the newcomer";
    third.write({2, 1, 13});
    server->step();
    EXPECT_EQ(mirror().animal(), 2);
}

// With nobody held (the held client has left), a client already open is heard from its
// first message: it does not wait for a newcomer that may never come.
TEST_F(LanLink, WithNobodyHeldTheFirstOpenClientToSpeakIsHeld) {
    start_server();
    RawPeer first(port());
    server->step();
    RawPeer second(port());
    RawPeer third(port());
    server->step();
    first.write({2, 1, 1});
    server->step();
    ASSERT_EQ(mirror().animal(), 1);
    first.close();
    ASSERT_TRUE(server_until([&] { return servidor().held() == 0; }));
    third.write({2, 1, 13, 2});  // a whole message, then the first byte of the next
    server->step();
    EXPECT_NE(servidor().held(), 0u);
    EXPECT_EQ(mirror().animal(), 2);
    second.write({2, 1, 2});
    third.write({2, 3});  // the rest: colour 3, read from where the frame began
    server->step();
    EXPECT_EQ(mirror().animal(), 2) << "the other open client is not heard now";
    EXPECT_EQ(planet(*server), 3);
}

// The stream keeps no boundaries: however the bytes are cut into writes, the server acts on
// each message exactly when its last byte arrives, as if it had come alone.
TEST_F(LanLink, MessagesSplitOrJoinedActAsIfEachCameAlone) {
    // Animal 2 (byte 13), colour 3, an unknown id, animal 12 (byte 14) with bytes after its
    // payload, colour 9 (not a colour), colour 1.
    const std::vector<std::vector<std::uint8_t>> messages{
        {2, 1, 13}, {2, 2, 3}, {3, 9, 1, 1}, {4, 1, 14, 7, 7}, {2, 2, 9}, {2, 2, 1}};
    struct After {
        int animal, colour;
    };
    // After each message (-1: the planet's first colour).
    const std::vector<After> after_each{{2, -1}, {2, 3}, {2, 3}, {12, 3}, {12, 3}, {12, 1}};
    std::vector<std::uint8_t> all;
    for (const auto& m : messages) all.insert(all.end(), m.begin(), m.end());

    // Cuts: one byte per write, everything at once, and uneven cuts across messages.
    const std::vector<std::vector<std::size_t>> cuts{
        [&] {
            std::vector<std::size_t> one(all.size(), 1);
            return one;
        }(),
        {all.size()},
        {2, 5, 1, 9, all.size() - 17},
        {4, all.size() - 4}};
    for (const auto& sizes : cuts) {
        SCOPED_TRACE(sizes.size());
        start_server();
        RawPeer peer(port());
        server->step();
        ASSERT_NE(servidor().held(), 0u);
        const int first_colour = planet(*server);  // never black (3) at the start
        std::size_t at = 0;
        for (const std::size_t n : sizes) {
            peer.write(std::vector<std::uint8_t>(all.begin() + at, all.begin() + at + n));
            at += n;
            server->step();
            // Every message whose last byte has arrived has acted, and no later one.
            std::size_t whole = 0, end = 0;
            for (const auto& m : messages)
                if ((end += m.size()) <= at) ++whole;
            if (whole == 0) {
                EXPECT_EQ(mirror().animal(), 0);
                EXPECT_EQ(planet(*server), first_colour);
            } else {
                EXPECT_EQ(mirror().animal(), after_each[whole - 1].animal) << "after " << at << " bytes";
                const int colour = after_each[whole - 1].colour;
                EXPECT_EQ(planet(*server), colour < 0 ? first_colour : colour) << "after " << at << " bytes";
            }
        }
        EXPECT_EQ(servidor().closed_for_garbage(), 0);
        server.reset();
    }
}

TEST_F(LanLink, AHeldClientThatSendsGarbageIsClosedAndTheNextOneHeld) {
    start_server();
    RawPeer bad(port());
    server->step();
    const Id held = servidor().held();
    bad.write({2, 1, 1, 0, 2, 1, 13});  // a zero length: no frame of this game
    server->step();
    EXPECT_EQ(mirror().animal(), 1) << "what came before the garbage counts";
    EXPECT_EQ(servidor().held(), 0u);
    EXPECT_EQ(servidor().closed_for_garbage(), 1);
    EXPECT_TRUE(server_until([&] { return bad.closed_by_other_end(); }));
    RawPeer good(port());
    server->step();
    EXPECT_NE(servidor().held(), held);
    good.write({2, 1, 13});
    server->step();
    EXPECT_EQ(mirror().animal(), 2);
}

// Messages 3 and 4 move the mirror; nothing else does: it keeps still between them.
TEST_F(LanLink, TheMirrorOnlyFallsByWhatTheMessagesSet) {
    start_server();
    RawPeer peer(port());
    server->step();
    peer.write({2, 1, 1});
    server->step(20);
    const double y = mirror().y;
    EXPECT_EQ(mirror().vspeed, 0);
    EXPECT_EQ(mirror().gravity, 0);
    peer.write({1, 4});
    server->step();
    EXPECT_EQ(mirror().vspeed, net::Servidor::kDropSpeed);
    EXPECT_EQ(mirror().y, y + net::Servidor::kDropSpeed);
    peer.write({1, 3});
    server->step();
    EXPECT_EQ(mirror().gravity, net::Servidor::kRiseGravity);
    EXPECT_EQ(mirror().vspeed, net::Servidor::kDropSpeed + net::Servidor::kRiseGravity);
}

// Each scene shows its link's state in a small line at the foot of the view, in the player's
// language, and keeps it up to date.
class LinkStatus : public LanLink, public ::testing::WithParamInterface<int> {
protected:
    // The foot of the view, below the planet and the animal's jumps.
    static constexpr engine::Box kFoot{0, 700, 480, 800};
    bool shown(GameRun& g, const std::string& line) {
        return testing::shows_whole(g.canvas, net::kStatusFont, line, kFoot, net::kStatusInk);
    }
    std::string language() { return "[Juego]\nIdioma=\"" + std::to_string(GetParam()) + "\"\n"; }
    bool spanish() { return GetParam() == 1; }
};

TEST_P(LinkStatus, TheClientShowsWhetherItIsConnectingConnectedOrNot) {
    const auto where = [](std::uint16_t p) { return "127.0.0.1:" + std::to_string(p); };
    {
        testing::SilentServer silent;
        ASSERT_TRUE(silent.ready());
        GameConfig cfg;
        cfg.start_scene = "Cliente";
        cfg.network = &client_net;
        cfg.lan.port = silent.port();
        GameRun run(std::move(cfg), language());
        run.step(3);
        ASSERT_EQ(run.eng().first<net::Cliente>()->link(), State::Connecting);
        EXPECT_TRUE(shown(run, (spanish() ? "Conectando con " : "Connecting to ") + where(silent.port())));
    }
    start_server();
    {
        GameConfig cfg;
        cfg.start_scene = "Cliente";
        cfg.network = &client_net;
        cfg.lan.port = port();
        client = std::make_unique<GameRun>(std::move(cfg), language());
    }
    link();
    client->step();
    EXPECT_TRUE(shown(*client, (spanish() ? "Conectado a " : "Connected to ") + where(port())));
    // The server goes: the client's next send finds the link lost.
    const std::uint16_t was = port();
    server.reset();
    for (int i = 0; i < 60 && cliente().link() != State::None; ++i) client->tap(240, 650);
    ASSERT_EQ(cliente().link(), State::None);
    client->step();
    EXPECT_TRUE(shown(*client, (spanish() ? "Sin conexión con " : "No connection to ") + where(was)));
    EXPECT_FALSE(shown(*client, (spanish() ? "Conectado a " : "Connected to ") + where(was)));
}

TEST_P(LinkStatus, TheServerShowsItsPortAndHowManyClientsItHas) {
    GameConfig cfg;
    cfg.start_scene = "Servidor";
    cfg.network = &server_net;
    cfg.lan.port = 0;
    server = std::make_unique<GameRun>(std::move(cfg), language());
    server->step();
    const std::string listening = (spanish() ? "Escuchando en el puerto " : "Listening on port ") + std::to_string(port());
    EXPECT_TRUE(shown(*server, listening));
    EXPECT_TRUE(shown(*server, spanish() ? "Ningún cliente aún" : "No client yet"));
    RawPeer one(port());
    server->step();
    EXPECT_TRUE(shown(*server, listening));
    EXPECT_TRUE(shown(*server, spanish() ? "1 cliente" : "1 client"));
    RawPeer two(port());
    RawPeer three(port());
    server->step();
    EXPECT_TRUE(shown(*server, spanish() ? "3 clientes" : "3 clients"));
    EXPECT_FALSE(shown(*server, spanish() ? "1 cliente" : "1 client"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LinkStatus, ::testing::Values(1, 2));

}  // namespace
}  // namespace orb
