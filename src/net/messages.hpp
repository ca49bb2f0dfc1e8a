// The LAN messages and how they travel on the TCP stream.
//
// A message is an id byte and its payload. On the stream each message is a frame: one length
// byte, 1 to kMaxMessage, then that many bytes, the message. The stream itself keeps no
// boundaries (one receive may hold half a message or several), so a reader per connection
// puts frames back together: a message split over many receives, or several in one, comes
// out exactly as if each had come alone.
//
// A length byte of 0 or above kMaxMessage cannot come from this game: the stream is garbage
// from there on (nothing after it can be trusted to start a frame), and the reader refuses
// it for good; the server then closes that connection. So a reader never holds more than one
// unfinished frame, 1 + kMaxMessage bytes, whatever a peer sends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orb::net {

// The longest message a frame may carry. The game's are 1 or 2 bytes; the room beyond is for
// a message added later, and keeps each connection's buffer tiny.
inline constexpr std::size_t kMaxMessage = 16;
inline constexpr std::size_t kMaxFrame = 1 + kMaxMessage;

enum MessageId : std::uint8_t {
    kAnimalMessage = 1,  // payload: the sender's animal number
    kColourMessage = 2,  // payload: the planet's colour index
    kRiseMessage = 3,    // no payload: the mirror rises
    kDropMessage = 4,    // no payload: the mirror drops
};

// Writes the frame of a message (id + payload) at the start of `out`; the bytes written, or
// 0 when the message is longer than kMaxMessage or does not fit in `out`.
std::size_t write_frame(std::span<std::uint8_t> out, std::uint8_t id, std::span<const std::uint8_t> payload);

class MessageReader {
public:
    // Takes the next bytes of the stream and gives each whole message (id first, then the
    // payload) to on_message, in order. False once the stream has turned out garbage: the
    // bytes from the bad length byte on are not read, and every later feed is refused too.
    template <class OnMessage>
    bool feed(std::span<const std::uint8_t> bytes, OnMessage&& on_message) {
        if (broken_) return false;
        for (const std::uint8_t b : bytes) {
            if (have_ == 0 && (b == 0 || b > kMaxMessage)) {
                broken_ = true;
                return false;
            }
            buf_[have_++] = b;
            if (have_ == 1u + buf_[0]) {
                on_message(std::span<const std::uint8_t>(buf_.data() + 1, have_ - 1));
                have_ = 0;
            }
        }
        return true;
    }

    bool broken() const { return broken_; }
    // Bytes of an unfinished frame held now (at most kMaxFrame - 1).
    std::size_t pending() const { return have_; }
    void reset() {
        have_ = 0;
        broken_ = false;
    }

private:
    std::array<std::uint8_t, kMaxFrame> buf_{};
    std::size_t have_ = 0;
    bool broken_ = false;
};

}  // namespace orb::net
