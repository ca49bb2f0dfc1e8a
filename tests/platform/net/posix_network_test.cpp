// The network over real loopback sockets: connects that never wait, whole sends, bounded
// reads and queues, the connection limit, and the events of every kind.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/net/address.hpp"
#include "platform/net/posix_network.hpp"

namespace orb::platform::net {
namespace {

using T = Event::Type;

// What one end has been told so far. The events keep their order but lose their bytes, so type,
// connection and listener can still be checked after later polls. The bytes are joined in one run
// because TCP may merge or split sends, so the borders between Data events mean nothing.
struct Seen {
    std::vector<Event> events;
    std::vector<std::uint8_t> data;  // every Data event's bytes, in order
};

// Polls both until `done` (at most 200 rounds), keeping what each saw.
template <class Done>
void pump(PosixNetwork& a, Seen& sa, PosixNetwork& b, Seen& sb, Done&& done) {
    // The cap on rounds turns a condition that never comes true into a failed expectation in the
    // caller instead of a hang. `done` is asked only between rounds, once both ends have been
    // polled.
    for (int i = 0; i < 200 && !done(); ++i) {
        for (auto* p : {&a, &b}) {
            Seen& s = p == &a ? sa : sb;
            for (const Event& ev : p->poll()) {
                s.events.push_back(ev);
                if (ev.type == T::Data) s.data.insert(s.data.end(), ev.data.begin(), ev.data.end());
                s.events.back().data = {};  // the bytes live only until the next poll
            }
        }
    }
}

// Counts from the start of the test, since nothing empties a Seen; callers therefore compare with
// running totals.
int count(const Seen& s, T type) {
    int n = 0;
    for (const Event& ev : s.events) n += ev.type == type;
    return n;
}

// The members are built in the order declared, and that order matters: the listener needs the
// server and the port needs the listener. Port 0 lets the system pick a free one, so the tests do
// not depend on a fixed port. The 3 is the connection limit that the tests below count against.
class Loopback : public ::testing::Test {
protected:
    PosixNetwork server, client;
    Seen at_server, at_client;
    Id listener = server.listen(0, 3);
    std::uint16_t port = server.local_port(listener);

    // Waits for the client's side only. The server may not have reported Accepted yet, so a test
    // that needs the server's id or count waits for that separately.
    Id open_one() {
        const Id c = client.connect({kLoopback, port});
        pump(server, at_server, client, at_client, [&] { return client.state(c) == State::Open; });
        return c;
    }
    template <class Done>
    void until(Done&& done) {
        pump(server, at_server, client, at_client, done);
    }
};

TEST_F(Loopback, AConnectReturnsAtOnceOnANonBlockingSocketAndOpensInALaterPoll) {
    ASSERT_NE(listener, 0u);
    ASSERT_NE(port, 0);
    const Id c = client.connect({kLoopback, port});
    ASSERT_NE(c, 0u);
    EXPECT_EQ(client.state(c), State::Connecting);
    EXPECT_NE(::fcntl(client.descriptor(c), F_GETFL, 0) & O_NONBLOCK, 0);
    const std::uint8_t early[] = {1};
    EXPECT_FALSE(client.send(c, early)) << "nothing goes before the link is up";
    // Each end learns of the link in its own polls, so both conditions are awaited. The wait gives
    // up silently after its last round, which is why the same facts are checked again below.
    until([&] { return client.state(c) == State::Open && count(at_server, T::Accepted) == 1; });
    EXPECT_EQ(client.state(c), State::Open);
    EXPECT_EQ(count(at_client, T::Opened), 1);
    ASSERT_EQ(count(at_server, T::Accepted), 1);
    EXPECT_EQ(at_server.events[0].listener, listener);
    EXPECT_EQ(server.open_connections(listener), 1);
}

TEST_F(Loopback, BytesArriveInOrderWithTheirConnectionAndTheEndIsAClosedEvent) {
    const Id c = open_one();
    until([&] { return count(at_server, T::Accepted) == 1; });
    // Nothing has been sent yet, so the last event is the Accepted one. It carries the server's
    // own id for the link, and the server's later events are compared with that, not with the
    // client's `c`.
    const Id accepted = at_server.events.back().conn;
    std::vector<std::uint8_t> sent;
    for (int i = 0; i < 300; ++i) {
        // Low byte first, so each of the 300 pairs is different: 258 is sent as 2, 1. A lost,
        // doubled or swapped send therefore shows in the comparison.
        const std::uint8_t b[] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
        ASSERT_TRUE(client.send(c, b));
        sent.insert(sent.end(), b, b + 2);
    }
    until([&] { return at_server.data.size() == sent.size(); });
    EXPECT_EQ(at_server.data, sent);
    for (const Event& ev : at_server.events)
        if (ev.type == T::Data) {
            EXPECT_EQ(ev.conn, accepted);
        }
    client.close(c);
    EXPECT_EQ(client.state(c), State::None);
    until([&] { return count(at_server, T::Closed) == 1; });
    EXPECT_EQ(at_server.events.back().conn, accepted);
    EXPECT_EQ(server.open_connections(listener), 0);
    EXPECT_EQ(count(at_client, T::Closed), 0) << "what is closed here is not told";
}

TEST_F(Loopback, APollTakesABoundedShareOfEachConnection) {
    const Id c = open_one();
    // Each accepted send is as large as the whole bound on unsent bytes, so a few of them build a
    // backlog. A refused one puts nothing in the stream and is not added to `sent`.
    std::vector<std::uint8_t> chunk(PosixNetwork::kMaxUnsent, 7);
    std::size_t sent = 0;
    for (int i = 0; i < 50; ++i) {
        if (client.send(c, chunk)) sent += chunk.size();
        client.poll();
    }
    // With less than this waiting, the server could empty the link in a few polls and the bound on
    // each poll would hardly be tested.
    ASSERT_GT(sent, 4 * PosixNetwork::kReadPerPoll);
    std::size_t got = 0;
    for (int i = 0; i < 1000 && got < sent; ++i) {
        std::size_t this_poll = 0;
        for (const Event& ev : server.poll())
            if (ev.type == T::Data) this_poll += ev.data.size();
        // There is only one connection, so the whole poll's bytes are that connection's share.
        EXPECT_LE(this_poll, PosixNetwork::kReadPerPoll);
        EXPECT_LE(server.bytes_held(), PosixNetwork::kReadPerPoll);
        got += this_poll;
        // Part of what was sent may still sit in the client's own queue, and the client's polls
        // let it move on as the server makes room.
        client.poll();
    }
    EXPECT_EQ(got, sent);
}

TEST_F(Loopback, ASendIsQueuedWholeOrRefusedWholeAndTheQueueIsBounded) {
    const Id c = open_one();
    // Nobody reads at the other end: the system's buffers fill, then the queue, then sends are
    // refused, and the queue never passes its bound.
    std::vector<std::uint8_t> chunk(1000, 1);
    int refused = 0;
    // The cap of 20,000 sends, 20 million bytes in all, ends the loop even if nothing is ever
    // refused; the check on `refused` then fails.
    for (int i = 0; i < 20000 && refused < 5; ++i) {
        if (!client.send(c, chunk)) ++refused;
        // One connection: its queue and one poll's share of what it receives.
        EXPECT_LE(client.bytes_held(), PosixNetwork::kMaxUnsent + PosixNetwork::kReadPerPoll);
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(client.state(c), State::Open) << "a full queue is not a lost link";
}

TEST_F(Loopback, ConnectionsBeyondTheLimitAreClosedAtOnce) {
    std::vector<Id> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(client.connect({kLoopback, port}));
    until([&] { return count(at_client, T::Closed) == 2 && count(at_server, T::Accepted) == 3; });
    EXPECT_EQ(count(at_server, T::Accepted), 3);
    EXPECT_EQ(server.open_connections(listener), 3);
    EXPECT_EQ(count(at_client, T::Closed), 2);
    // A place freed is taken by the next to come.
    client.close(ids[0]);
    // The server must notice the hang-up first, or the newcomer could arrive while the old link
    // still counts and be turned away. This relies on the first connect having been among the
    // three accepted.
    until([&] { return server.open_connections(listener) == 2; });
    const Id late = client.connect({kLoopback, port});
    until([&] { return server.open_connections(listener) == 3; });
    EXPECT_EQ(server.open_connections(listener), 3);
    EXPECT_EQ(client.state(late), State::Open);
}

TEST_F(Loopback, ClosingTheListenerClosesItsConnectionsAndFreesThePort) {
    const Id c = open_one();
    // The link must be counted at the server before the listener closes, or there would be no
    // connection for it to take down.
    until([&] { return server.open_connections(listener) == 1; });
    server.close(listener);
    EXPECT_EQ(server.open_connections(listener), 0);
    until([&] { return count(at_client, T::Closed) == 1; });
    EXPECT_EQ(client.state(c), State::None);
    // The end that closes a TCP link first can leave the port in TIME_WAIT, where a plain bind
    // fails. Listening again on the same number has to work at once all the same.
    const Id again = server.listen(port, 3);
    EXPECT_NE(again, 0u);
    EXPECT_EQ(server.local_port(again), port);
}

TEST(PosixNetwork, ATakenPortAndUnknownIdsFailQuietly) {
    PosixNetwork a, b;
    const Id l = a.listen(0, 1);
    ASSERT_NE(l, 0u);
    // The two networks share nothing but the system, which refuses the second bind; 0 is the id
    // that means failure.
    EXPECT_EQ(b.listen(a.local_port(l), 1), 0u);
    const std::uint8_t x[] = {1};
    EXPECT_FALSE(b.send(99, x));
    EXPECT_FALSE(a.send(l, x)) << "a listener takes no bytes";
    b.close(99);
    EXPECT_EQ(b.state(99), State::None);
    EXPECT_EQ(b.local_port(99), 0);
    EXPECT_TRUE(b.poll().empty());
}

TEST(PosixNetwork, AConnectToAClosedPortEndsInAClosedEvent) {
    PosixNetwork probe;
    const std::uint16_t port = probe.local_port(probe.listen(0, 1));
    // Counts on the first id a network hands out being 1, because the listener's id was not kept.
    // With other numbering the port would stay open and the connect below would succeed.
    probe.close(1);
    PosixNetwork n;
    const Id c = n.connect({kLoopback, port});
    bool closed = false;
    for (int i = 0; i < 200 && !closed; ++i)
        for (const Event& ev : n.poll()) closed = closed || (ev.type == T::Closed && ev.conn == c);
    EXPECT_TRUE(closed);
    EXPECT_EQ(n.state(c), State::None);
}

TEST(NoNetwork, EverythingFailsQuietly) {
    Network& n = no_network();
    EXPECT_EQ(n.listen(8000, 100), 0u);
    EXPECT_EQ(n.connect({kLoopback, 8000}), 0u);
    const std::uint8_t x[] = {1};
    // 0 is what the failed connect above returned, so a caller that goes on to use it gets a plain
    // refusal.
    EXPECT_FALSE(n.send(0, x));
    EXPECT_TRUE(n.poll().empty());
}

struct AddressCase {
    const char* text;
    std::optional<std::uint32_t> want;
};

class Addresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Addresses, ReadAsWritten) {
    EXPECT_EQ(parse_ipv4(GetParam().text), GetParam().want) << GetParam().text;
    // Only accepted text is written back, and it must come out exactly as it was read.
    if (GetParam().want) {
        EXPECT_EQ(format_ipv4(*GetParam().want), GetParam().text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Addresses,
    ::testing::Values(AddressCase{"127.0.0.1", 0x7F000001u}, AddressCase{"192.168.1.20", 0xC0A80114u},
                      AddressCase{"0.0.0.0", 0u}, AddressCase{"255.255.255.255", 0xFFFFFFFFu},
                      AddressCase{"10.255.255.1", 0x0AFFFF01u}, AddressCase{"1.2.3", std::nullopt},
                      AddressCase{"1.2.3.4.5", std::nullopt}, AddressCase{"1.2.3.256", std::nullopt},
                      AddressCase{"1.2.3.0004", std::nullopt}, AddressCase{" 1.2.3.4", std::nullopt},
                      AddressCase{"1.2.3.4 ", std::nullopt}, AddressCase{"1..3.4", std::nullopt},
                      AddressCase{"-1.2.3.4", std::nullopt}, AddressCase{"0x7f.0.0.1", std::nullopt},
                      AddressCase{"localhost", std::nullopt}, AddressCase{"", std::nullopt},
                      AddressCase{"1.2.3.", std::nullopt}));

}  // namespace
}  // namespace orb::platform::net
