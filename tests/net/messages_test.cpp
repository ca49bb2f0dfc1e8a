// The framing of the LAN messages: a frame written reads back as its message, however the
// stream is cut, and a stream that is not this game's is refused at its first bad byte.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "net/messages.hpp"

namespace orb::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Everything a reader gives for a stream cut into pieces of the given sizes (the last piece
// takes the rest); `ok` is false once it refused.
struct Read {
    std::vector<Bytes> messages;
    bool ok = true;
};
Read read_in_pieces(const Bytes& stream, const std::vector<std::size_t>& sizes) {
    MessageReader r;
    Read out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < stream.size(); ++i) {
        const std::size_t n = i < sizes.size() ? std::min(sizes[i], stream.size() - at) : stream.size() - at;
        out.ok = r.feed(std::span<const std::uint8_t>(stream.data() + at, n),
                        [&](std::span<const std::uint8_t> m) { out.messages.emplace_back(m.begin(), m.end()); }) &&
                 out.ok;
        at += n;
    }
    return out;
}

TEST(Frames, AMessageIsItsLengthThenItsBytesAndTheClientBufferHoldsThem) {
    std::array<std::uint8_t, 1024> buffer{};
    const std::uint8_t animal[] = {20};
    ASSERT_EQ(write_frame(buffer, kAnimalMessage, animal), 3u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{2, 1, 20}));
    EXPECT_EQ(write_frame(buffer, kRiseMessage, {}), 2u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 2), (Bytes{1, 3}));
    const Bytes longest(kMaxMessage - 1, 9), too_long(kMaxMessage, 9);
    EXPECT_EQ(write_frame(buffer, 7, longest), kMaxFrame);
    EXPECT_EQ(write_frame(buffer, 7, too_long), 0u);
    std::array<std::uint8_t, 2> small{};
    EXPECT_EQ(write_frame(small, kAnimalMessage, animal), 0u) << "a frame that does not fit is not cut";
}

TEST(Frames, ACutAnywhereReadsAsTheWholeStream) {
    const std::vector<Bytes> messages{{1, 5}, {2, 3}, {3}, {4}, {9, 1, 2, 3}, Bytes(kMaxMessage, 6)};
    Bytes stream;
    std::array<std::uint8_t, kMaxFrame> frame{};
    for (const Bytes& m : messages) {
        const std::size_t n = write_frame(frame, m[0], std::span<const std::uint8_t>(m.data() + 1, m.size() - 1));
        ASSERT_GT(n, 0u);
        stream.insert(stream.end(), frame.begin(), frame.begin() + n);
    }
    const std::vector<std::vector<std::size_t>> cuts{
        {stream.size()}, std::vector<std::size_t>(stream.size(), 1), {1, 2, 3, 4, 5, 6, 7}, {2, 2, 2, 2}, {17, 1}};
    for (const auto& sizes : cuts) {
        const Read r = read_in_pieces(stream, sizes);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.messages, messages) << sizes.size() << " pieces";
    }
    // Every single cut point too.
    for (std::size_t at = 1; at < stream.size(); ++at) EXPECT_EQ(read_in_pieces(stream, {at}).messages, messages) << at;
}

TEST(Frames, ABadLengthRefusesTheStreamForGoodAfterWhatCameBefore) {
    for (const std::uint8_t bad : {std::uint8_t{0}, static_cast<std::uint8_t>(kMaxMessage + 1), std::uint8_t{255}}) {
        SCOPED_TRACE(int(bad));
        MessageReader r;
        std::vector<Bytes> got;
        auto keep = [&](std::span<const std::uint8_t> m) { got.emplace_back(m.begin(), m.end()); };
        const Bytes stream{2, 1, 7, bad, 2, 1, 8};
        EXPECT_FALSE(r.feed(stream, keep));
        EXPECT_EQ(got, std::vector<Bytes>{(Bytes{1, 7})});
        EXPECT_TRUE(r.broken());
        EXPECT_FALSE(r.feed(Bytes{2, 1, 9}, keep)) << "nothing after garbage is trusted";
        EXPECT_EQ(got.size(), 1u);
        r.reset();
        EXPECT_TRUE(r.feed(Bytes{2, 1, 9}, keep));
        EXPECT_EQ(got.back(), (Bytes{1, 9}));
    }
}

TEST(Frames, AnUnfinishedFrameHoldsAtMostOneFrame) {
    MessageReader r;
    int messages = 0;
    // A full-length frame but for its last byte.
    Bytes stream(kMaxMessage, 1);
    stream[0] = static_cast<std::uint8_t>(kMaxMessage);
    EXPECT_TRUE(r.feed(stream, [&](auto) { ++messages; }));
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(r.pending(), kMaxFrame - 1);
    EXPECT_TRUE(r.feed(Bytes{1}, [&](auto) { ++messages; }));
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(r.pending(), 0u);
}

}  // namespace
}  // namespace orb::net
