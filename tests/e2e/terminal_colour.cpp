/*
 * Maps a terminal colour to a PC text palette number and prints colours as text. Indexes below 16
 * go through a reordering table, while higher ones are first expanded to RGB and then, like direct
 * RGB colours, matched by distance against the sixteen palette entries. The default colour has no
 * number and yields -1.
 */
#include "terminal_colour.h"

#include <array>
#include <climits>
#include <cstdio>

namespace fret::e2e {

namespace {

struct Rgb {
    int red, green, blue;
};

constexpr std::array<Rgb, 16> vga_palette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// ANSI order is black red green yellow blue magenta cyan white; the PC's is
// black blue green cyan red magenta brown white.
constexpr std::array<int, 8> vga_of_ansi{0, 4, 2, 6, 1, 5, 3, 7};

// Needs an index from 16 to 255. Up to 231 the offset from 16 is a three-digit base-6 number, red
// first: 208 gives 192, digits 5, 2, 0, and so (255, 135, 0). The rest are greys from 8 to 238.
Rgb xterm_colour(int index) {
    if (index < 232) {
        const int cube = index - 16;
        auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
        return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
    }
    const int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const TerminalColour& colour) {
    switch (colour.kind) {
    case TerminalColour::Kind::terminal_default:
        return out << "default";
    case TerminalColour::Kind::indexed:
        return out << "index " << colour.index;
    case TerminalColour::Kind::rgb: {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", colour.red, colour.green,
                      colour.blue);
        return out << buffer;
    }
    }
    return out;
}

int nearest_vga_colour(int red, int green, int blue) {
    int best = 0;
    long best_distance = LONG_MAX;
    for (int number = 0; number < 16; ++number) {
        const Rgb& entry = vga_palette[static_cast<std::size_t>(number)];
        const long dr = red - entry.red, dg = green - entry.green, db = blue - entry.blue;
        const long distance = dr * dr + dg * dg + db * db;
        // Strict, so a tie keeps the lower number: (255, 135, 0) is at distance 9725 from both 6
        // and 12, and 6 wins.
        if (distance < best_distance) {
            best = number;
            best_distance = distance;
        }
    }
    return best;
}

int vga_colour_of(const TerminalColour& colour) {
    switch (colour.kind) {
    case TerminalColour::Kind::terminal_default:
        return -1;
    case TerminalColour::Kind::indexed:
        // Bit 3 means bright in both orders, so only the low three bits are reordered: ANSI 9
        // becomes 4 + 8 = 12.
        if (colour.index < 16)
            return vga_of_ansi[static_cast<std::size_t>(colour.index % 8)] + (colour.index & 8);
        else {
            const Rgb rgb = xterm_colour(colour.index);
            return nearest_vga_colour(rgb.red, rgb.green, rgb.blue);
        }
    case TerminalColour::Kind::rgb:
        return nearest_vga_colour(colour.red, colour.green, colour.blue);
    }
    return -1;
}

}  // namespace fret::e2e
