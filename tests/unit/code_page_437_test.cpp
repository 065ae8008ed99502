/*
 * Checks the code page 437 conversions: byte to code point, byte to UTF-8 text, code point back to
 * byte, and byte to an ASCII substitute. The round trip plays the three Unicode conversions
 * against each other, and the table of known glyphs pins fixed values that a consistent mistake in
 * all three would slip past. Byte 00h stays out of the round trip because it shares the space with
 * 20h.
 */
#include "platform/terminal/code_page_437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fret {
namespace {

// Decodes one UTF-8 character; fails the test on anything malformed.
char32_t decode_utf8(std::string_view s) {
    // Where char is signed, a lone lead byte such as C3h would be negative and pass the test for
    // less than 80h.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.size() == 1 && b(0) < 0x80) return b(0);
    // C2h A0h gives 02h << 6 | 20h = A0h. The size is tested first, so b(1) is not read from a
    // shorter string.
    if (s.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80)
        return char32_t((b(0) & 0x1F) << 6 | (b(1) & 0x3F));
    if (s.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80)
        return char32_t((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
    // ADD_FAILURE records the failure but does not leave the function, so a value must still be
    // returned.
    ADD_FAILURE() << "not one well-formed UTF-8 character";
    return 0;
}

TEST(CodePage437, EveryPrintableCodeRoundTrips) {
    // The counter is an int because an 8-bit one would wrap from FFh to 00h and the loop would not
    // end.
    for (int b = 0x01; b <= 0xFF; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        SCOPED_TRACE(b);
        const char32_t cp = code_page_437::code_point(byte);
        EXPECT_EQ(decode_utf8(code_page_437::utf8_glyph(byte)), cp);
        // The result is an optional, and an empty one is unequal to any byte, so a missing reverse
        // entry fails here too.
        EXPECT_EQ(code_page_437::from_code_point(cp), byte);
    }
}

TEST(CodePage437, EveryByteHasItsOwnGlyphExceptTheTwoBlanks) {
    std::set<char32_t> seen;
    for (int b = 0x01; b <= 0xFF; ++b) seen.insert(code_page_437::code_point(static_cast<std::uint8_t>(b)));
    // 01h to FFh are 255 codes, so a set of 255 means that no two of them share a code point.
    EXPECT_EQ(seen.size(), 255u);
    EXPECT_EQ(code_page_437::code_point(0x00), U' ');
    EXPECT_EQ(code_page_437::code_point(0xFF), U'\u00A0');
    // The space comes back as 20h, never as 00h.
    EXPECT_EQ(code_page_437::from_code_point(U' '), 0x20);
}

TEST(CodePage437, KnownGlyphs) {
    struct Known {
        std::uint8_t byte;
        char32_t code_point;
    };
    const Known known[] = {
        {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x18, U'\u2191'},
        {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
        {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0x9F, U'\u0192'}, {0xA9, U'\u2310'}, {0xB0, U'\u2591'},
        {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
        {0xDF, U'\u2580'}, {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xEE, U'\u03B5'},
        {0xF0, U'\u2261'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFB, U'\u221A'}, {0xFD, U'\u00B2'},
        {0xFE, U'\u25A0'},
    };
    for (const Known& k : known) {
        SCOPED_TRACE(static_cast<int>(k.byte));
        EXPECT_EQ(code_page_437::code_point(k.byte), k.code_point);
    }
}

TEST(CodePage437, CodePointsOutsideTheCodePageGiveNothing) {
    // Bytes 01h and 7Fh stand for U+263A and U+2302, so the control characters with those numbers
    // have no byte.
    for (char32_t cp : {U'\u20AC', U'\u00C0', U'\u4E00', U'\U0001F600', char32_t{0x01}, char32_t{0x7F}, char32_t{0}})
        EXPECT_FALSE(code_page_437::from_code_point(cp).has_value()) << static_cast<unsigned>(cp);
    // Look-alikes people type for the Greek and mathematical glyphs.
    EXPECT_EQ(code_page_437::from_code_point(U'\u03B2'), 0xE1);
    // One way only: E6h itself decodes to U+00B5, as the known glyphs show.
    EXPECT_EQ(code_page_437::from_code_point(U'\u03BC'), 0xE6);
    EXPECT_EQ(code_page_437::from_code_point(U'\u2211'), 0xE4);
}

TEST(CodePage437, AsciiLookAlikesArePrintableAndKeepAsciiAsItIs) {
    for (int b = 0; b <= 0xFF; ++b) {
        const char c = code_page_437::ascii_glyph(static_cast<std::uint8_t>(b));
        // With a signed char, a result from 80h up is negative and fails here; with an unsigned
        // one it fails the upper limit.
        EXPECT_GE(c, ' ') << b;
        EXPECT_LE(c, '~') << b;
        // 7Fh is left out because the code page has a glyph there, so it only has to give
        // something printable.
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(c, static_cast<char>(b));
        }
    }
    EXPECT_EQ(code_page_437::ascii_glyph(0x82), 'e');   // e acute
    EXPECT_EQ(code_page_437::ascii_glyph(0xC4), '-');   // horizontal line
    EXPECT_EQ(code_page_437::ascii_glyph(0xB3), '|');   // vertical line
    EXPECT_EQ(code_page_437::ascii_glyph(0xDB), '#');   // full block
    EXPECT_EQ(code_page_437::ascii_glyph(0xFF), ' ');
}

}  // namespace
}  // namespace fret
