#pragma once

// Colours as a terminal was told them, and the PC text palette colour each
// shows as, whatever the user's theme makes of the terminal's own palette.

#include <ostream>

namespace fret::e2e {

// A colour as the program told the terminal, before any mapping.
struct TerminalColour {
    enum class Kind { terminal_default, indexed, rgb };
    Kind kind = Kind::terminal_default;
    int index = -1;  // for indexed colours, 0-255
    int red = 0, green = 0, blue = 0;  // for rgb colours

    friend bool operator==(const TerminalColour&, const TerminalColour&) = default;
    friend std::ostream& operator<<(std::ostream&, const TerminalColour&);
};

// The PC text palette number (0-15) nearest to an RGB colour.
int nearest_vga_colour(int red, int green, int blue);

// The PC text palette number a terminal colour shows as: indexed 0-15 are the
// ANSI colours (red is 1 there, 4 on the PC), 16-255 the xterm palette, and
// the terminal's default colour is -1 because its look depends on the user.
int vga_colour_of(const TerminalColour& colour);

}  // namespace fret::e2e
