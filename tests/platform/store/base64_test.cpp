/*
 * Checks base64_encode and base64_decode against a fixed table, against text the decoder must
 * refuse, and against each other on arbitrary bytes. The decoder returns an optional, so a test
 * asks whether there is a result before it looks at the bytes. The table pins the exact text,
 * because a round trip alone would also pass if both functions shared one wrong alphabet.
 */
#include "platform/store/base64.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace std::string_literals;

namespace orb::store {
namespace {

struct Base64Case {
    std::string bytes;
    std::string text;
};

// The RFC 4648 vectors, the save file's own numbers, and bytes outside ASCII.
const Base64Case kBase64Cases[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"0", "MA=="},
    {"1", "MQ=="},
    {"-3", "LTM="},
    {"123456", "MTIzNDU2"},
    {"\x00\xff\xfe"s, "AP/+"},
    {"\xfb\xef\xbe"s, "++++"},
    {"\xff\xff\xff"s, "////"},
    {"\x00"s, "AA=="},
};

TEST(Base64Test, EncodesAndDecodesTheTable) {
    for (const auto& c : kBase64Cases) {
        EXPECT_EQ(base64_encode(c.bytes), c.text) << c.text;
        const auto decoded = base64_decode(c.text);
        ASSERT_TRUE(decoded.has_value()) << c.text;
        EXPECT_EQ(*decoded, c.bytes) << c.text;
    }
}

TEST(Base64Test, IgnoresSurroundingWhitespace) {
    for (const char* text : {" MA==", "MA== ", "\tMA==\r\n", "\n\n MA==\v\f"}) {
        const auto decoded = base64_decode(text);
        ASSERT_TRUE(decoded.has_value()) << text;
        EXPECT_EQ(*decoded, "0") << text;
    }
}

// In MB== the B stands for the bits 000001, and its last four belong to no byte, so the set one
// makes the text invalid. MA== is the accepted spelling of "0".
TEST(Base64Test, RejectsInvalidText) {
    // Zm\0v needs its s suffix: without it the string would end at the NUL and test a
    // two-character text.
    const std::string kInvalid[] = {
        "M",           "MA",         "MA=",        "MA===",      "MAA",       // wrong length
        "M===",        "====",       "=MA=",       "MA=A",       "MA==MA==",  // misplaced padding
        "M@==",        "MA-=",       "MA_=",       "MA.=",       "Zm9v\x01Zm9v", // stray characters
        "Zm9v Zm9v",   "MA\n==",     "Zm\0v"s,     "\xc3\xa9==", "MA==\"",    // inner blanks, NUL, UTF-8
        "MB==",        "Zm9=",       "LTN=",                                  // leftover bits set
    };
    for (const auto& text : kInvalid) EXPECT_FALSE(base64_decode(text).has_value()) << text;
}

TEST(Base64Test, RoundTripsEveryByteAndRandomStrings) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(base64_decode(base64_encode(all)), all);

    std::mt19937 rng(1234);
    for (int n = 0; n < 500; ++n) {
        std::string bytes(rng() % 40, '\0');
        for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
        const std::string text = base64_encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        // A started group of three bytes costs a full four characters: 4 bytes give 6 / 3 * 4 = 8,
        // and 0 bytes give 0.
        EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        EXPECT_EQ(base64_decode(text), bytes);
    }
}

}  // namespace
}  // namespace orb::store
