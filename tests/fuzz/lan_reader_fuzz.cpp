// The LAN message reader on any stream: read whole or cut into pieces (the first byte says
// where), it gives the same messages and the same verdict; each message it gives, framed
// again, reads back as itself; and it never holds a whole frame unread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/messages.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Read {
    std::vector<Bytes> messages;
    bool ok = true;
};

Read read(std::span<const std::uint8_t> stream, std::size_t piece) {
    orb::net::MessageReader r;
    Read out;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::size_t n = stream.size() - at < piece ? stream.size() - at : piece;
        const bool ok = r.feed(stream.subspan(at, n), [&](std::span<const std::uint8_t> m) {
            if (m.empty() || m.size() > orb::net::kMaxMessage) std::abort();
            out.messages.emplace_back(m.begin(), m.end());
        });
        if (r.pending() >= orb::net::kMaxFrame) std::abort();
        out.ok = out.ok && ok;
        if (ok == r.broken()) std::abort();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 32;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    const Read whole = read(stream, stream.size() + 1);
    const Read cut = read(stream, piece);
    if (whole.messages != cut.messages || whole.ok != cut.ok) std::abort();
    // The messages framed again are a stream this game could send: read back, the same.
    Bytes again;
    std::uint8_t frame[orb::net::kMaxFrame];
    for (const Bytes& m : whole.messages) {
        const std::size_t n = orb::net::write_frame(frame, m[0], std::span<const std::uint8_t>(m.data() + 1, m.size() - 1));
        if (n != m.size() + 1) std::abort();
        again.insert(again.end(), frame, frame + n);
    }
    const Read back = read(again, piece);
    if (!back.ok || back.messages != whole.messages) std::abort();
    // A good stream is exactly the frames it was read as, with at most an unfinished one after.
    if (whole.ok && (again.size() > stream.size() || !std::equal(again.begin(), again.end(), stream.begin())))
        std::abort();
    return 0;
}
