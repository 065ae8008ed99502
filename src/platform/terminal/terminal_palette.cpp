/*
 * Maps PC colours to the indexes a terminal understands and combines them into a pen for the depth
 * in use. The nearest 256-palette entries are searched for at compile time, so a lookup at run
 * time is only a mask and a table read.
 */
#include "platform/terminal/terminal_palette.h"

#include <array>

namespace fret {
namespace {

struct Rgb {
    int r, g, b;
};

constexpr std::array<Rgb, 16> vga_text_palette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// Valid for 16 to 255. Entry 130 gives i = 114, so the levels 3, 1, 0 and the colour 175, 95, 0;
// entry 255 is the grey 238.
constexpr Rgb xterm_entry(int index) {
    constexpr int levels[] = {0, 95, 135, 175, 215, 255};
    if (index < 232) {
        const int i = index - 16;
        return Rgb{levels[i / 36], levels[(i / 6) % 6], levels[i % 6]};
    }
    const int v = 8 + 10 * (index - 232);
    return Rgb{v, v, v};
}

// Least squared distance wins, and a tie keeps the lower index. Brown (170, 85, 0) lands on 130 at
// distance 25 + 100 = 125.
constexpr std::uint8_t nearest_xterm_entry(Rgb c) {
    int best = 16;
    long best_distance = -1;
    for (int i = 16; i < 256; ++i) {
        const Rgb e = xterm_entry(i);
        const long d = long(e.r - c.r) * (e.r - c.r) + long(e.g - c.g) * (e.g - c.g) + long(e.b - c.b) * (e.b - c.b);
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return static_cast<std::uint8_t>(best);
}

constexpr std::array<std::uint8_t, 16> xterm_256_entries = [] {
    std::array<std::uint8_t, 16> t{};
    for (int i = 0; i < 16; ++i) t[i] = nearest_xterm_entry(vga_text_palette[i]);
    return t;
}();

constexpr std::array<std::uint8_t, 8> ansi_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ColourDepth colour_depth(int colors) {
    if (colors >= 256) return ColourDepth::two_fifty_six;
    if (colors >= 16) return ColourDepth::sixteen;
    if (colors >= 8) return ColourDepth::eight;
    return ColourDepth::none;
}

// The table swaps the red and blue bits and the intensity bit is added unchanged: PC 9 becomes 4 +
// 8 = 12.
std::uint8_t ansi_colour(int pc_colour) {
    return static_cast<std::uint8_t>(ansi_of_pc[pc_colour & 7] + (pc_colour & 8));
}

std::uint8_t xterm_256_colour(int pc_colour) { return xterm_256_entries[pc_colour & 15]; }

TerminalPen pen_for(ColourDepth depth, int foreground, int background, bool blink) {
    TerminalPen pen;
    pen.blink = blink;
    switch (depth) {
    case ColourDepth::none: break;
    // Eight colours have no bright half: bold carries the foreground's intensity, and the
    // background's is dropped.
    case ColourDepth::eight:
        pen.foreground = ansi_colour(foreground & 7);
        pen.background = ansi_colour(background & 7);
        pen.bold = (foreground & 8) != 0;
        break;
    case ColourDepth::sixteen:
        pen.foreground = ansi_colour(foreground);
        pen.background = ansi_colour(background);
        break;
    case ColourDepth::two_fifty_six:
        pen.foreground = xterm_256_colour(foreground);
        pen.background = xterm_256_colour(background);
        break;
    }
    return pen;
}

}  // namespace fret
