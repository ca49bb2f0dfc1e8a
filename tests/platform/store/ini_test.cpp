/*
 * Pins down how ini text is read, changed and written back. IniDocument::parse builds a document
 * from loosely written text, get and set work on it by section and key, and serialize writes one
 * strict form: headers in brackets, quoted values and plain newlines. The table and the random
 * test share one rule, that parsing the written form and writing it again changes nothing. Lookups
 * tell a missing key from an empty value by returning an optional.
 */
#include "platform/store/ini.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace std::string_literals;

namespace orb::store {
namespace {

struct IniCase {
    const char* what;
    // These are std::string and not const char*, so the row with NUL bytes keeps what follows the
    // first zero.
    std::string text;
    std::string serialized;  // what the parsed document writes back
};

// A repeated section joins the first one of its name, where that one stands, and a repeated key
// keeps its first value. Comments, and lines that are neither a header nor a key, are gone after
// one write.
const IniCase kIniCases[] = {
    {"quoted", "[kova]\ntotalpuntos=\"MA==\"\n", "[kova]\ntotalpuntos=\"MA==\"\n"},
    {"unquoted", "[kova]\ntp=MQ==\n", "[kova]\ntp=\"MQ==\"\n"},
    {"spaces around everything", "  [ kova ]  \n\t tp  =  \"MQ==\"  \n x = 1 2 \n",
     "[kova]\ntp=\"MQ==\"\nx=\"1 2\"\n"},
    {"spaces inside quotes kept", "[a]\nk=\" x \"\n", "[a]\nk=\" x \"\n"},
    {"CRLF", "[a]\r\nk=1\r\nj=\"2\"\r\n", "[a]\nk=\"1\"\nj=\"2\"\n"},
    {"CR only, no final line end", "[a]\rk=1\rj=2", "[a]\nk=\"1\"\nj=\"2\"\n"},
    {"mixed line ends and blank lines", "[a]\n\r\n\rk=1\n\n\r\n[b]\r\rj=2\n",
     "[a]\nk=\"1\"\n[b]\nj=\"2\"\n"},
    {"UTF-8 BOM", "\xEF\xBB\xBF[a]\nk=1\n", "[a]\nk=\"1\"\n"},
    {"BOM before a key", "\xEF\xBB\xBF k=1\n", "k=\"1\"\n"},
    {"comments", "; top\n# hash\n[a]\n;k=1\n  # j=2\nk=3\n", "[a]\nk=\"3\"\n"},
    {"lines without =", "[a]\ngarbage line\nk=1\n", "[a]\nk=\"1\"\n"},
    // A header missing its ']' is still a header: its keys must not join the section above.
    {"a header without ']'", "[a]\nk=1\n[pixeles\nj=2\n", "[a]\nk=\"1\"\n[pixeles]\nj=\"2\"\n"},
    {"a header without ']' and blanks", "[a]\n[  b \t\nj=2\n[a\nk=1\n", "[a]\nk=\"1\"\n[b]\nj=\"2\"\n"},
    {"text after a header", "[a] ; the first\nk=1\n", "[a]\nk=\"1\"\n"},
    {"keys before any section", "k=1\n[a]\nj=2\n", "k=\"1\"\n[a]\nj=\"2\"\n"},
    {"nameless section later", "[a]\nk=1\n[]\nj=2\n", "[a]\nk=\"1\"\n[]\nj=\"2\"\n"},
    {"duplicate sections merge", "[a]\nk=1\n[b]\nx=2\n[a]\nj=3\n",
     "[a]\nk=\"1\"\nj=\"3\"\n[b]\nx=\"2\"\n"},
    {"duplicate keys: first wins", "[a]\nk=1\nk=2\n[a]\nk=\"3\"\n", "[a]\nk=\"1\"\n"},
    {"quotes: first to last", "[a]\nk=\"a\"b\"\nc=\"MA==\" ; note\n", "[a]\nk=\"a\"b\"\nc=\"MA==\"\n"},
    {"unterminated quote", "[a]\nu=\"open end \nv=\"\n", "[a]\nu=\"open end\"\nv=\"\"\n"},
    {"quote inside an unquoted value", "[a]\nm=mid\"dle\n", "[a]\nm=\"mid\"dle\"\n"},
    {"empty value, empty key", "[a]\nk=\n=v\n = w\n", "[a]\nk=\"\"\n"},
    {"= inside the value", "[a]\nk=a=b\n", "[a]\nk=\"a=b\"\n"},
    {"names are case-sensitive", "[A]\nk=1\n[a]\nK=2\nk=3\n", "[A]\nk=\"1\"\n[a]\nK=\"2\"\nk=\"3\"\n"},
    {"empty sections kept", "[a]\n[b]\nk=1\n", "[a]\n[b]\nk=\"1\"\n"},
    {"empty text", "", ""},
    {"NUL bytes", "[a\0b]\nk=\0x\n\0\n"s, "[a\0b]\nk=\"\0x\"\n"s},
};

TEST(IniDocumentTest, ParsesTheToleranceTable) {
    for (const auto& c : kIniCases) {
        const std::string once = IniDocument::parse(c.text).serialize();
        EXPECT_EQ(once, c.serialized) << c.what;
        // What the game writes reads back as the same document.
        EXPECT_EQ(IniDocument::parse(once).serialize(), once) << c.what;
    }
}

TEST(IniDocumentTest, GetsValuesBySectionAndKey) {
    const auto doc = IniDocument::parse("top=0\n[kova]\ntp=\"MQ==\"\nx= 5 \n[Kova]\ntp=2\n");
    EXPECT_EQ(doc.get("kova", "tp"), "MQ==");
    EXPECT_EQ(doc.get("kova", "x"), "5");
    EXPECT_EQ(doc.get("Kova", "tp"), "2");
    EXPECT_EQ(doc.get("", "top"), "0");
    EXPECT_FALSE(doc.get("kova", "TP").has_value());
    // Keys above the first header live in the nameless section; they are no fallback for a named
    // section that lacks the key.
    EXPECT_FALSE(doc.get("kova", "top").has_value());
    EXPECT_FALSE(doc.get("puntos", "max").has_value());
    EXPECT_FALSE(doc.get("KOVA", "tp").has_value());
}

TEST(IniDocumentTest, SetReportsChangesAndKeepsOrder) {
    // The two [a] parts are one section after parsing, holding k=1 and j=3, since k=9 lost to the
    // earlier k. That is why n lands after j and before [b].
    auto doc = IniDocument::parse("[a]\nk=1\n[b]\nx=2\n[a]\nk=9\nj=3\n");
    EXPECT_FALSE(doc.set("a", "k", "1"));  // already holds it
    EXPECT_TRUE(doc.set("a", "k", "4"));   // the first occurrence, where it stands
    EXPECT_TRUE(doc.set("a", "n", "5"));   // new key: end of its section
    EXPECT_TRUE(doc.set("c", "y", "6"));   // new section: end of the document
    EXPECT_FALSE(doc.set("c", "y", "6"));
    EXPECT_TRUE(doc.set("", "t", "7"));    // a nameless section after others keeps its header
    EXPECT_EQ(doc.get("a", "k"), "4");
    // Without the [] header, t would read back as a key of [c].
    EXPECT_EQ(doc.serialize(),
              "[a]\nk=\"4\"\nj=\"3\"\nn=\"5\"\n[b]\nx=\"2\"\n[c]\ny=\"6\"\n[]\nt=\"7\"\n");
    EXPECT_EQ(IniDocument::parse(doc.serialize()).serialize(), doc.serialize());
}

// Here the nameless section comes first, so its keys read back in the right place with no header
// above them.
TEST(IniDocumentTest, SetOnAnEmptyDocumentWritesHeaderlessTopKeys) {
    IniDocument doc;
    EXPECT_TRUE(doc.set("", "k", "1"));
    EXPECT_TRUE(doc.set("s", "j", "2"));
    EXPECT_EQ(doc.serialize(), "k=\"1\"\n[s]\nj=\"2\"\n");
}

TEST(IniDocumentTest, SetDropsQuotesAndLineBreaks) {
    IniDocument doc;
    // A line break left in the value would end its line on the next read, and the rest would be
    // parsed as a line of its own.
    EXPECT_TRUE(doc.set("a", "k", "x\"y\nz\r\n\"w"));
    EXPECT_EQ(doc.get("a", "k"), "xyzw");
    EXPECT_FALSE(doc.set("a", "k", "xyz\"w"));  // the same value once cleaned
    EXPECT_EQ(doc.serialize(), "[a]\nk=\"xyzw\"\n");
}

TEST(IniDocumentTest, LargeDocumentsMergeDuplicatesToo) {
    // Far more sections and keys than a save holds, each repeated later with other values.
    std::string text;
    // The second round repeats the names with values higher by 100000: k79 of s59 is 59079 at
    // first and 159079 later, and the earlier one must win.
    for (int round = 0; round < 2; ++round)
        for (int s = 0; s < 60; ++s) {
            text += "[s" + std::to_string(s) + "]\n";
            for (int k = 0; k < 80; ++k)
                text += "k" + std::to_string(k) + "=" + std::to_string(round * 100000 + s * 1000 + k) + "\n";
        }
    const auto doc = IniDocument::parse(text);
    for (int s = 0; s < 60; ++s)
        for (int k = 0; k < 80; ++k)
            ASSERT_EQ(doc.get("s" + std::to_string(s), "k" + std::to_string(k)), std::to_string(s * 1000 + k));
    const std::string out = doc.serialize();
    EXPECT_EQ(out.find("[s59]"), out.rfind("[s59]"));  // one header per section
    // The left side finds the first-round value, the right side the last k79 in the text. They
    // meet only if the last section holds a single k79 and it is still 59079.
    EXPECT_EQ(out.find("k79=\"59079\""), out.rfind("k79="));
}

// Random text built mostly from the characters that mean something to the format, so headers,
// keys, quotes and line ends are all exercised in broken combinations.
std::string random_ini_text(std::mt19937& rng) {
    // The s suffix makes the NUL part of the alphabet; a plain literal would stop there and lose
    // the letters and the BOM bytes behind it.
    static const std::string kAlphabet = "[]=\";# \t\r\n\0abkMA\xEF\xBB\xBF\xff"s;
    std::string text(rng() % 300, '\0');
    for (char& c : text)
        c = rng() % 8 == 0 ? static_cast<char>(rng() & 0xFF) : kAlphabet[rng() % kAlphabet.size()];
    return text;
}

TEST(IniDocumentTest, RandomBytesParseAndReachAFixedPoint) {
    // The seed is fixed, so the input number in a failure message leads to the same text on the
    // next run.
    std::mt19937 rng(20240611);
    for (int n = 0; n < 3000; ++n) {
        const std::string text = random_ini_text(rng);
        auto doc = IniDocument::parse(text);
        const std::string once = doc.serialize();
        ASSERT_EQ(IniDocument::parse(once).serialize(), once) << "input #" << n;
        // Every line written is a header or a quoted key.
        std::size_t start = 0;
        while (start < once.size()) {
            const std::size_t end = once.find('\n', start);
            // The last line must end in a newline too. This has to be an ASSERT: with npos, end +
            // 1 wraps to 0 and the loop would start over without end.
            ASSERT_NE(end, std::string::npos);
            const std::string_view line(once.data() + start, end - start);
            ASSERT_FALSE(line.empty());
            // The && binds tighter than the ?:, so a line that is no header needs both the =" and
            // the closing quote. A key cannot begin with [, because such a line is read as a
            // header.
            ASSERT_TRUE(line.front() == '[' ? line.back() == ']'
                                            : line.find("=\"") != std::string_view::npos && line.back() == '"')
                << line;
            start = end + 1;
        }
        // Whatever sections and broken lines came out of the random text, a value set now must
        // still be found after a write and a read.
        doc.set("kova", "tp", "MQ==");
        EXPECT_EQ(IniDocument::parse(doc.serialize()).get("kova", "tp"), "MQ==");
    }
}

}  // namespace
}  // namespace orb::store
