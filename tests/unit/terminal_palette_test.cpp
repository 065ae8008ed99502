#include "platform/terminal/terminal_palette.h"

#include <gtest/gtest.h>

namespace fret {
namespace {

TEST(TerminalPalette, VgaColoursOnTheXterm256Palette) {
    // The nearest entries of the colour cube and grey ramp to the VGA text
    // palette: #AA0000 red is 124 (#af0000), #AA5500 brown is 130 (#af5f00),
    // #AAAAAA light grey is 248 (#a8a8a8), #555555 dark grey is 240 (#585858).
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(xterm_256_colour(c), expected[c]) << c;
}

TEST(TerminalPalette, AnsiColoursInPcOrder) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(ansi_colour(c), expected[c]) << c;
}

TEST(TerminalPalette, PensByColourDepth) {
    // Cyan on red, the program's colours; yellow (14) on brown with blink.
    EXPECT_EQ(pen_for(ColourDepth::two_fifty_six, 3, 4, false), (TerminalPen{37, 124, false, false}));
    EXPECT_EQ(pen_for(ColourDepth::sixteen, 14, 6, true), (TerminalPen{11, 3, false, true}));
    EXPECT_EQ(pen_for(ColourDepth::eight, 14, 6, false), (TerminalPen{3, 3, true, false}));
    // A bright border background has no bright counterpart on eight colours.
    EXPECT_EQ(pen_for(ColourDepth::eight, 7, 12, false).background, 1);
    EXPECT_EQ(pen_for(ColourDepth::none, 3, 4, false), (TerminalPen{}));
    EXPECT_EQ(colour_depth(256), ColourDepth::two_fifty_six);
    EXPECT_EQ(colour_depth(88), ColourDepth::sixteen);
    EXPECT_EQ(colour_depth(8), ColourDepth::eight);
    EXPECT_EQ(colour_depth(0), ColourDepth::none);
}

}  // namespace
}  // namespace fret
