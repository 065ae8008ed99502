#include "platform/terminal/code_page_437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace fret::code_page_437 {
namespace {

// 00h shows nothing on the PC; a plain blank is the closest a terminal has.
constexpr std::array<char32_t, 32> control_pictures = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr std::array<char32_t, 128> upper_half = {
    // 80h: accented letters and currency
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // A0h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // B0h: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h: Greek and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char32_t glyph_code_point(unsigned byte) {
    if (byte < 0x20) return control_pictures[byte];
    if (byte < 0x7F) return byte;
    if (byte == 0x7F) return 0x2302;
    return upper_half[byte - 0x80];
}

struct Utf8Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
};

constexpr Utf8Glyph encode(char32_t c) {
    Utf8Glyph g;
    if (c < 0x80) {
        g.bytes[0] = static_cast<char>(c);
        g.length = 1;
    } else if (c < 0x800) {
        g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        g.length = 2;
    } else {
        g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        g.length = 3;
    }
    return g;
}

constexpr std::array<Utf8Glyph, 256> utf8_glyphs = [] {
    std::array<Utf8Glyph, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = encode(glyph_code_point(b));
    return table;
}();

// Look-alikes in plain ASCII, chosen by shape: letters lose their accents,
// box drawing becomes + - | =, shades and blocks become #.
constexpr std::string_view ascii_controls = " oo*****#o#*****><|!PS_|^v><L-^v";
constexpr std::string_view ascii_upper_half =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";
static_assert(ascii_controls.size() == 32);
static_assert(ascii_upper_half.size() == 128);

struct Mapping {
    char32_t code_point;
    std::uint8_t byte;
};

// Characters people type for a glyph the code page shows with another code
// point.
constexpr std::array<Mapping, 7> look_alikes = {{
    {0x03B2, 0xE1},  // Greek beta: the sharp s serves as beta
    {0x03BC, 0xE6},  // Greek mu: the micro sign
    {0x03D5, 0xED},  // phi symbol
    {0x2126, 0xEA},  // ohm sign
    {0x2205, 0xED},  // empty set
    {0x2208, 0xEE},  // element of
    {0x2211, 0xE4},  // n-ary summation
}};

constexpr std::array<Mapping, 256 + look_alikes.size()> reverse_table = [] {
    std::array<Mapping, 256 + look_alikes.size()> table{};
    // 00h shares its blank with 20h; the space must come back as 20h, so 00h
    // is left out (it sorts first and stands in for nothing).
    for (unsigned b = 0; b < 256; ++b)
        table[b] = Mapping{b == 0 ? char32_t{0x10FFFF} : glyph_code_point(b),
                           static_cast<std::uint8_t>(b)};
    for (std::size_t i = 0; i < look_alikes.size(); ++i) table[256 + i] = look_alikes[i];
    std::sort(table.begin(), table.end(),
              [](const Mapping& a, const Mapping& b) { return a.code_point < b.code_point; });
    return table;
}();

}  // namespace

char32_t code_point(std::uint8_t byte) { return glyph_code_point(byte); }

std::string_view utf8_glyph(std::uint8_t byte) {
    const Utf8Glyph& g = utf8_glyphs[byte];
    return {g.bytes.data(), g.length};
}

char ascii_glyph(std::uint8_t byte) {
    if (byte < 0x20) return ascii_controls[byte];
    if (byte < 0x7F) return static_cast<char>(byte);
    if (byte == 0x7F) return '^';
    return ascii_upper_half[byte - 0x80];
}

std::optional<std::uint8_t> from_code_point(char32_t c) {
    const auto it = std::lower_bound(
        reverse_table.begin(), reverse_table.end(), c,
        [](const Mapping& m, char32_t value) { return m.code_point < value; });
    if (it == reverse_table.end() || it->code_point != c || c == 0x10FFFF) return std::nullopt;
    return it->byte;
}

}  // namespace fret::code_page_437
