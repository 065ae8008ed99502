#pragma once

#include <cstdint>

namespace fret {

// How many colours the terminal offers, as far as this program uses them.
enum class ColourDepth : std::uint8_t {
    none,             // no colours: text only
    eight,            // ANSI 0-7; bright foregrounds through bold
    sixteen,          // ANSI 0-15
    two_fifty_six,    // the xterm 256-colour palette
};

ColourDepth colour_depth(int colors);

// A terminal colour index for setaf/setab, or default_colour after sgr0.
inline constexpr std::uint8_t default_colour = 0xFF;

// The attributes a terminal cell is drawn with.
struct TerminalPen {
    std::uint8_t foreground = default_colour;
    std::uint8_t background = default_colour;
    bool bold = false;
    bool blink = false;
    friend bool operator==(const TerminalPen&, const TerminalPen&) = default;
};

// The ANSI colour that stands for a PC colour (0-15): the PC numbers blue 1
// and red 4 the other way round from ANSI, brown 6 is ANSI yellow 3.
std::uint8_t ansi_colour(int pc_colour);

// The entry of the xterm 256-colour palette nearest to a PC colour of the
// VGA text palette. Only the colour cube and the grey ramp count: the first
// sixteen entries follow the user's theme, so red would not be #AA0000.
std::uint8_t xterm_256_colour(int pc_colour);

// The pen for a PC foreground (0-15), background (0-15) and blink.
TerminalPen pen_for(ColourDepth depth, int foreground, int background, bool blink);

}  // namespace fret
