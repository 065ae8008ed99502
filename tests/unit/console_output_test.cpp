/*
 * Checks the text of the error line and the console writer that puts such messages on the screen.
 * The writer starts at the hardware cursor of the screen model, obeys carriage return, line feed
 * and bell, and wraps and scrolls at the edges. When it is given a standard output, the text goes
 * there unchanged and the screen stays as it was.
 */
#include <gtest/gtest.h>

#include "control/console_output.h"
#include "control/error_report.h"
#include "support/fakes.h"

namespace fret {
namespace {

using testing::FakeDisplay;
using testing::FakeStandardOutput;
using testing::row_text;

TEST(ErrorReportLine, MessageAndLocationWithTheModuleNamePadded) {
    // The name is filled up to eight characters and one space follows, hence five spaces after
    // FRET. Both halves of the address have four hex digits.
    EXPECT_EQ(error_report_line(0x1018, {0x21, 1}), "Device timeout in module FRET     at address 0021:0001");
    EXPECT_EQ(error_report_line(0x103E, {0xAB, 0x1F}),
              "Input past end of file in module FRET     at address 00AB:001F");
    EXPECT_EQ(error_report_line(0x1007, {1, 2}), "Unprintable error in module FRET     at address 0001:0002");
    // Start-up failures come without a location.
    EXPECT_EQ(error_report_line(0x9800, {1, 2}), "Requires DOS 2.10 or later");
}

class ConsoleOutputTest : public ::testing::Test {
protected:
    ScreenModel model{80, 25};
    FakeDisplay display;
};

TEST_F(ConsoleOutputTest, WritesAtTheHardwareCursorAndKeepsTheCellsColours) {
    model.blank_rows(1, 25, 0x43);
    model.set_cell(3, 1, Cell{'x', 0x1E});
    model.set_hardware_cursor({3, 1});
    model.set_cursor({10, 10});
    ConsoleOutput console(model, display, nullptr);
    // The first line break moves from row 3 to row 4 before any text appears, so the "x" survives;
    // the last one leaves the cursor at row 5, column 1.
    console.write("\r\nOut of paper\r\n");
    EXPECT_EQ(row_text(model, 3), "x");
    EXPECT_EQ(row_text(model, 4), "Out of paper");
    EXPECT_EQ(model.cell(4, 1).attribute, 0x43);
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{5, 1}));
    EXPECT_EQ(model.cursor(), (CursorPosition{10, 10}));  // the program's own cursor is not its business
}

TEST_F(ConsoleOutputTest, WrapsAtOnceAndScrollsTheWholeScreenAtTheBottom) {
    model.set_cell(1, 1, Cell{'T', 7});
    model.set_cell(25, 1, Cell{'K', 0x21});
    model.set_hardware_cursor({25, 75});
    ConsoleOutput console(model, display, nullptr);
    // Columns 75 to 80 take "012345", the screen moves up one row, and "6789" fills columns 1 to 4
    // of the new bottom row, which leaves the cursor in column 5.
    console.write("0123456789");
    EXPECT_EQ(row_text(model, 24), "K" + std::string(73, ' ') + "012345");
    EXPECT_EQ(row_text(model, 25), "6789");
    EXPECT_EQ(row_text(model, 1), "");  // "T" scrolled off the top
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{25, 5}));
}

TEST_F(ConsoleOutputTest, TheBellRingsAndRedirectedOutputTakesEverythingAsItIs) {
    ConsoleOutput console(model, display, nullptr);
    console.write("\a");
    EXPECT_EQ(display.bells, 1);

    FakeStandardOutput output;
    ConsoleOutput redirected(model, display, &output);
    redirected.write("\r\n*Break*\a");
    EXPECT_EQ(output.written, "\r\n*Break*\a");
    EXPECT_EQ(row_text(model, 1), "");
}

}  // namespace
}  // namespace fret
