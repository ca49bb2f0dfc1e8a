/*
 * Converts bytes to Base64 and back, three bytes to four characters, by way of a 24-bit group held
 * in one integer. The encoder indexes the alphabet directly, and the decoder uses a reverse table
 * built from that same string at compile time, so the two cannot disagree. Decoding trims outer
 * whitespace, then gives up at the first bad character or length, so a caller gets the whole text
 * or nothing.
 */
#include "platform/store/base64.hpp"

#include <array>
#include <cstdint>

namespace orb::store {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;

// Covers all 256 byte values, so any character can be looked up without a range check.
constexpr std::array<std::int8_t, 256> make_reverse() {
    std::array<std::int8_t, 256> r{};
    for (auto& v : r) v = kInvalid;
    for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return r;
}
constexpr auto kReverse = make_reverse();

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The cast to unsigned char comes first because a negative char would sign-extend and
        // overwrite the bits of its neighbours.
        const std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    if (text.size() % 4 != 0) return std::nullopt;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        if (last) {
            if (text[i + 3] == '=') ++pad;
            if (pad == 1 && text[i + 2] == '=') ++pad;
        }
        std::uint32_t n = 0;
        for (int j = 0; j < 4 - pad; ++j) {
            const std::int8_t v = kReverse[static_cast<unsigned char>(text[i + j])];
            if (v == kInvalid) return std::nullopt;  // also catches '=' anywhere but the end
            n = n << 6 | static_cast<std::uint32_t>(v);
        }
        // Lines a short group up with the 24-bit layout: "TQ==" gives 19 << 6 | 16 = 0x4D0,
        // shifted by 12 to 0x4D0000, which is the byte 'M'. "TR==" would leave 0x4D1000 and is
        // refused below.
        n <<= 6 * pad;
        // Only the canonical form is accepted: the bits a padded group leaves over must be
        // zero, so every byte string has exactly one valid text.
        if (pad == 1 && (n & 0xFF) != 0) return std::nullopt;
        if (pad == 2 && (n & 0xFFFF) != 0) return std::nullopt;
        out += static_cast<char>(n >> 16 & 0xFF);
        if (pad < 2) out += static_cast<char>(n >> 8 & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

}  // namespace orb::store
