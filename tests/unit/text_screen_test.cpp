/*
 * Runs a TextScreen on a ScreenModel with a fake display, standard output and printer, then reads
 * back cells, cursors and captured bytes. The fixtures differ in their redirection: none, output,
 * or input and output. With output redirected, program text goes to standard output while editor
 * mode still draws on the screen; with both redirected, the screen stays untouched. Rows and
 * columns of the model count from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/runtime_error.h"
#include "output/printer_device.h"
#include "output/text_screen.h"
#include "support/fakes.h"

namespace fret {
namespace {

using testing::FakeDisplay;
using testing::FakePrinterPort;
using testing::FakeStandardOutput;
using testing::row_text;

// Members are initialised in the order of their declaration: screen is built from model, display
// and output, and printer from port, so each must stay below what it uses.
class TextScreenTest : public ::testing::Test {
protected:
    explicit TextScreenTest(Redirection redirection = {}, int width = 80, int height = 25)
        : model(width, height), screen(model, display, redirection, &output), printer(port) {
        // Connected in the body because printer is declared after screen and does not exist yet
        // when screen is built.
        screen.set_echo_printer(&printer);
    }

    // Leaves out the line end after row 24, so the cursor stays on that row and the calling test
    // decides when the first scroll happens.
    void fill_viewport_rows() {
        for (int row = 1; row <= 24; ++row) {
            screen.write_text("ROW " + std::to_string(row));
            if (row < 24) screen.write_char(13);
        }
    }

    ScreenModel model;
    FakeDisplay display;
    FakeStandardOutput output;
    TextScreen screen;
    FakePrinterPort port;
    PrinterDevice printer;
};

TEST_F(TextScreenTest, EightyCharactersLeaveAPendingWrapThatOneLineEndResolves) {
    screen.write_text(std::string(80, 'A'));
    // Column 81 marks the pending wrap: the row is full, but the cursor has not moved down.
    // current_column() counts from 0 and gives 80.
    EXPECT_EQ(screen.cursor(), (CursorPosition{1, 81}));
    EXPECT_EQ(screen.current_column(), 80);
    screen.write_char(13);
    // The line end uses up the pending wrap. Were both carried out, the cursor would be on row 3.
    EXPECT_EQ(screen.cursor(), (CursorPosition{2, 1}));
    EXPECT_EQ(row_text(model, 2), "");
}

TEST_F(TextScreenTest, ThePrintableCharacterAfterAPendingWrapStartsTheNextRow) {
    screen.write_text(std::string(80, 'A') + "B");
    EXPECT_EQ(row_text(model, 1), std::string(80, 'A'));
    EXPECT_EQ(row_text(model, 2), "B");
    EXPECT_EQ(screen.cursor(), (CursorPosition{2, 2}));
}

TEST_F(TextScreenTest, ALineEndOnTheLastViewportRowScrollsOnlyTheViewport) {
    screen.colour(3, 4, 6);
    screen.toggle_key_line();  // something to see on row 25
    fill_viewport_rows();
    screen.write_char(13);
    EXPECT_EQ(row_text(model, 1), "ROW 2");
    EXPECT_EQ(row_text(model, 23), "ROW 24");
    EXPECT_EQ(row_text(model, 24), "");
    // The row that scrolls in takes the current colours: background 4 times 16 plus foreground 3
    // is 0x43.
    EXPECT_EQ(model.cell(24, 1).attribute, 0x43);
    // The key line lies outside the scrolled rows 1 to 24 and keeps its labels.
    EXPECT_EQ(row_text(model, 25).substr(0, 3), "1  ");
    EXPECT_EQ(screen.cursor(), (CursorPosition{24, 1}));
    ASSERT_EQ(model.scrolls().size(), 1u);
    EXPECT_EQ(model.scrolls()[0].top, 1);
    EXPECT_EQ(model.scrolls()[0].bottom, 24);
}

TEST_F(TextScreenTest, ColourStatementAttributeFormula) {
    struct Case {
        int foreground, background;
        std::uint8_t attribute;
    };
    // The low four bits of the foreground form the low half, the low three bits of the background
    // go above them, and a foreground of 16 or more sets the top bit. So 19 on 4 gives 0x80 + 0x40
    // + 3 = 0xC3, and background 8 counts as 0.
    const Case cases[] = {
        {3, 4, 67}, {7, 0, 7}, {15, 7, 0x7F}, {16 + 3, 4, 0xC3}, {31, 15, 0xFF}, {0, 8, 0x00}, {8, 9, 0x18},
    };
    for (const Case& c : cases) {
        screen.colour(c.foreground, c.background, 0);
        EXPECT_EQ(screen.attribute(), c.attribute) << c.foreground << "," << c.background;
    }
}

TEST_F(TextScreenTest, AbsentColourValuesKeepTheStoredOnes) {
    screen.colour(3, 4, 6);
    screen.colour(std::nullopt, 1, std::nullopt);
    // Foreground 3 is kept and background becomes 1, giving 0x13.
    EXPECT_EQ(screen.attribute(), 0x13);
    EXPECT_EQ(model.border(), 6);
}

TEST_F(TextScreenTest, ColourValuesOutOfRangeAreAnIllegalFunctionCallAndChangeNothing) {
    screen.colour(3, 4, 6);
    const std::optional<int> none;
    // Each of the first five rows has one value outside its range: foreground 0 to 31, background
    // and border 0 to 15. The last row leaves out all three values, which is an error too.
    const std::optional<int> cases[][3] = {
        {32, 4, 6}, {3, 16, 6}, {3, 4, 16}, {-1, 4, 6}, {256, none, none}, {none, none, none},
    };
    for (const auto& values : cases) {
        try {
            screen.colour(values[0], values[1], values[2]);
            // ADD_FAILURE does not leave the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.code(), 0x1005);
        }
        EXPECT_EQ(screen.attribute(), 67);
        EXPECT_EQ(model.border(), 6);
    }
}

TEST_F(TextScreenTest, AColourStatementRecoloursNothingUntilTheNextClear) {
    screen.write_text("OLD");
    screen.colour(3, 4, 6);
    // Both the written cell and an untouched one keep attribute 7 after the colour change.
    EXPECT_EQ(model.cell(1, 1).attribute, 7);
    EXPECT_EQ(model.cell(10, 10).attribute, 7);
    screen.clear();
    // Row 25 is included: with the key line off, clear blanks and colours it like the others.
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(row_text(model, row), "");
        EXPECT_EQ(model.cell(row, 1).attribute, 67);
        EXPECT_EQ(model.cell(row, 80).attribute, 67);
    }
    EXPECT_EQ(screen.cursor(), (CursorPosition{1, 1}));
}

TEST_F(TextScreenTest, ClearEndsAPendingWrap) {
    screen.write_text(std::string(80, 'x'));
    screen.clear();
    screen.write_char('A');
    // A wrap still pending would have put the A on row 2.
    EXPECT_EQ(row_text(model, 1), "A");
}

TEST_F(TextScreenTest, KeyLineLabelsAndTheirRedrawByClear) {
    screen.colour(3, 4, 6);
    screen.write_text("AB");
    screen.toggle_key_line();
    // Each label fills a cell of eight columns, so ten cells take up the 80 columns and 10 starts
    // at column 73. row_text drops the blanks after it.
    const std::string labels = "1       2       3       4       5       6       7       8       9       10";
    EXPECT_EQ(row_text(model, 25), labels);
    EXPECT_EQ(model.cell(25, 80).attribute, 67);
    // Drawing the key line leaves the text cursor where AB ended.
    EXPECT_EQ(screen.cursor(), (CursorPosition{1, 3}));

    screen.colour(1, 2, 0);
    screen.clear();
    EXPECT_EQ(row_text(model, 25), labels);
    // clear draws the labels again in the new colours: 2 times 16 plus 1 is 0x21.
    EXPECT_EQ(model.cell(25, 1).attribute, 0x21);

    screen.toggle_key_line();
    EXPECT_EQ(row_text(model, 25), "");
    // Once toggled off, the key line is not brought back by clear.
    screen.clear();
    EXPECT_EQ(row_text(model, 25), "");
}

TEST(TextScreenForty, KeyLineHasFiveCells) {
    ScreenModel model(40, 25);
    FakeDisplay display;
    TextScreen screen(model, display, {}, nullptr);
    screen.toggle_key_line();
    // The cells stay eight columns wide, so 40 columns hold five of them.
    EXPECT_EQ(row_text(model, 25), "1       2       3       4       5");
}

TEST_F(TextScreenTest, EditorModeShowsControlCharactersAsGlyphsAndDoublesFF) {
    screen.set_editor_mode(true);
    screen.write_char(0x01);
    screen.write_char(0x07);
    screen.write_char(0x0A);
    screen.write_char(0xFF);
    // Three glyphs have moved the cursor to column 4. The first 0xFF does not advance it; the
    // second one completes the pair, which takes up a single cell.
    EXPECT_EQ(screen.cursor(), (CursorPosition{1, 4}));
    screen.write_char(0xFF);
    screen.write_char('A');
    EXPECT_EQ(model.cell(1, 1).character, 0x01);
    EXPECT_EQ(model.cell(1, 2).character, 0x07);
    EXPECT_EQ(model.cell(1, 3).character, 0x0A);
    EXPECT_EQ(model.cell(1, 4).character, 0xFF);
    EXPECT_EQ(model.cell(1, 5).character, 'A');
    // Character 13 stays a line end in editor mode, while 0x0A above was drawn as a glyph.
    screen.write_char(13);
    EXPECT_EQ(screen.cursor(), (CursorPosition{2, 1}));
    EXPECT_EQ(display.bells, 0);
}

TEST_F(TextScreenTest, TheHardwareCursorFollowsLineEndsAndShowingButNotCharacters) {
    screen.write_text("ABC");
    // The text cursor is at column 4 by now, but plain characters do not move the hardware cursor.
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{1, 1}));
    screen.write_char(13);
    screen.write_text("DE");
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{2, 1}));
    screen.show_cursor(CursorShape::underline);
    // Showing the cursor brings it to the text position, while hiding it below changes the shape
    // and leaves the position alone.
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{2, 3}));
    EXPECT_EQ(model.cursor_shape(), CursorShape::underline);
    screen.hide_cursor();
    EXPECT_EQ(model.cursor_shape(), CursorShape::hidden);
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{2, 3}));
}

TEST_F(TextScreenTest, PrinterEchoCopiesScreenOutputButNotTheEditorsDrawing) {
    screen.toggle_printer_echo();
    screen.write_text("AB");
    screen.write_char(13);
    screen.set_editor_mode(true);
    screen.write_text("typed");
    screen.set_editor_mode(false);
    screen.toggle_key_line();
    screen.write_text("C");
    // A line end reaches the printer as CR LF. The text typed in editor mode and the key line
    // labels are missing here, though both were drawn on the screen.
    EXPECT_EQ(port.bytes, "AB\r\nC");
    EXPECT_EQ(row_text(model, 2), "typedC");
}

TEST_F(TextScreenTest, ThePrinterEchoRaisesThePrintersFailure) {
    port.open_fault = PrinterFault::unavailable;
    // The toggle stands outside the try block, so the failure has to come from the first character
    // and not from switching the echo on.
    screen.toggle_printer_echo();
    try {
        screen.write_char('X');
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), 0x1044);
    }
    EXPECT_EQ(model.cell(1, 1).character, 'X');  // shown before it was sent
}

TEST_F(TextScreenTest, BellGoesToTheDisplay) {
    screen.bell();
    EXPECT_EQ(display.bells, 1);
    EXPECT_EQ(output.written, "");
}

class RedirectedOutputTest : public TextScreenTest {
protected:
    // Same screen and fakes, with output alone redirected.
    RedirectedOutputTest() : TextScreenTest(Redirection{.input = false, .output = true}) {}
};

TEST_F(RedirectedOutputTest, CharactersGoToStandardOutputWithCrLfAndItsOwnColumn) {
    screen.colour(3, 4, 6);
    screen.clear();
    screen.write_text("WHAT?? ");
    // The column for standard output counts the characters since the last line end, from 0.
    EXPECT_EQ(screen.current_column(), 7);
    screen.write_char(13);
    EXPECT_EQ(screen.current_column(), 0);
    screen.write_text(std::string(85, 'x'));
    EXPECT_EQ(screen.current_column(), 85);  // a file does not wrap
    EXPECT_EQ(output.written, "WHAT?? \r\n" + std::string(85, 'x'));
    EXPECT_EQ(row_text(model, 1), "");
    EXPECT_EQ(model.cell(1, 1).attribute, 67);  // the clear still acts on the screen
}

TEST_F(RedirectedOutputTest, TheEditorStillDrawsOnTheScreenAndNothingIsEchoed) {
    // The echo is switched on to show that redirected output keeps both texts from the printer.
    screen.toggle_printer_echo();
    screen.set_editor_mode(true);
    screen.write_text("25.5");
    screen.set_editor_mode(false);
    screen.write_text("25.5");
    // Moves the cursor on the screen without writing a line end to standard output, which is why
    // the text captured below has no CR LF.
    screen.screen_newline();
    EXPECT_EQ(row_text(model, 1), "25.5");
    EXPECT_EQ(screen.cursor(), (CursorPosition{2, 1}));
    EXPECT_EQ(output.written, "25.5");
    EXPECT_EQ(port.bytes, "");
}

TEST_F(RedirectedOutputTest, TheBellGoesToStandardOutputLikeEveryConsoleOutput) {
    screen.bell();
    EXPECT_EQ(output.written, "\a");
    EXPECT_EQ(display.bells, 0);
}

TEST_F(RedirectedOutputTest, PresentingFlushesStandardOutput) {
    screen.present();
    // One present makes one flush, so redirected text does not stay in a buffer after the screen
    // has been shown.
    EXPECT_EQ(output.flushes, 1);
}

class BothRedirectedTest : public TextScreenTest {
protected:
    BothRedirectedTest() : TextScreenTest(Redirection{.input = true, .output = true}) {}
};

TEST_F(BothRedirectedTest, NothingReachesTheScreen) {
    screen.set_editor_mode(true);
    screen.write_text("abc");
    screen.write_char(13);
    screen.set_editor_mode(false);
    screen.screen_newline();
    // With input redirected as well, even editor mode and screen_newline() leave the rows and the
    // cursor as they were.
    EXPECT_EQ(row_text(model, 1), "");
    EXPECT_EQ(screen.cursor(), (CursorPosition{1, 1}));
}

}  // namespace
}  // namespace fret
