/*
 * Drives a PrinterDevice over a fake port that records bytes, counts opens and closes, and can be
 * told to fail. The device opens the port at the first byte, completes line ends, keeps the print
 * column and turns port faults into RuntimeError codes. The tests compare the bytes that reached
 * the port with the column and the codes the device reports.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/runtime_error.h"
#include "output/printer_device.h"
#include "support/fakes.h"

namespace fret {
namespace {

using testing::FakePrinterPort;

// Returns the code of the RuntimeError the action throws, or 0 if it throws nothing. Other
// exceptions pass through and fail the test.
MessageCode error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const RuntimeError& error) {
        return error.code();
    }
    return 0;
}

TEST(PrinterDevice, OpensOnTheFirstByteAndClosesWithoutSendingAnything) {
    FakePrinterPort port;
    PrinterDevice printer(port);
    EXPECT_EQ(port.opens, 0);
    printer.close();
    EXPECT_EQ(port.closes, 0);  // never opened, nothing to close

    printer.send('F');
    printer.send('R');
    EXPECT_EQ(port.opens, 1);
    printer.close();
    EXPECT_EQ(port.closes, 1);
    EXPECT_EQ(port.bytes, "FR");
}

TEST(PrinterDevice, ALineEndIsCrLfOnceAndTheColumnStartsAgain) {
    FakePrinterPort port;
    PrinterDevice printer(port);
    for (char c : std::string("FRET NUMBER 1     24.070")) printer.send(static_cast<std::uint8_t>(c));
    EXPECT_EQ(printer.column(), 24);
    printer.line_end();
    EXPECT_EQ(printer.column(), 0);
    printer.line_end();
    EXPECT_EQ(port.bytes, "FRET NUMBER 1     24.070\r\n\r\n");
}

TEST(PrinterDevice, EveryCrIsFollowedByExactlyOneLf) {
    FakePrinterPort port;
    PrinterDevice printer(port);
    printer.send('A');
    printer.send('\r');  // an echoed screen line end
    // The CR above has already brought its own LF, so this one is a second LF on the port.
    printer.send('\n');  // outside a line end, a LF is sent as it is
    printer.send('B');
    EXPECT_EQ(port.bytes, "A\r\n\nB");
}

TEST(PrinterDevice, ALineIsEndedAfterTheEightiethPrintableCharacter) {
    FakePrinterPort port;
    PrinterDevice printer(port);
    // The 81st character lands after the line end and counts as the first of the new line.
    for (int i = 0; i < 81; ++i) printer.send('x');
    EXPECT_EQ(port.bytes, std::string(80, 'x') + "\r\nx");
    EXPECT_EQ(printer.column(), 1);
}

TEST(PrinterDevice, ControlBytesDoNotCountButBackspaceStepsBack) {
    FakePrinterPort port;
    PrinterDevice printer(port);
    printer.send('a');
    printer.send('b');
    printer.send(0x08);
    EXPECT_EQ(printer.column(), 1);
    printer.send(0x07);
    EXPECT_EQ(printer.column(), 1);
    printer.send(0x08);
    // The column is already 0 after the backspace above, and this one must not take it below.
    printer.send(0x08);
    EXPECT_EQ(printer.column(), 0);
}

TEST(PrinterDevice, EachFaultRaisesItsRunTimeError) {
    // The codes are 0x1000 plus the error number in hexadecimal: 0x1044 is error 68, "Device
    // unavailable", and 0x1018 is error 24, "Device timeout".
    const std::pair<PrinterFault, MessageCode> cases[] = {
        {PrinterFault::unavailable, 0x1044}, {PrinterFault::not_ready, 0x1018},
        {PrinterFault::out_of_paper, 0x101B}, {PrinterFault::write_fault, 0x1019},
        {PrinterFault::io_error, 0x1039},     {PrinterFault::permission_denied, 0x1046},
    };
    for (const auto& [fault, code] : cases) {
        // Each fault is tried twice, once when the port is opened and once when a byte is written.
        // After a failed opening the device must not count as open.
        FakePrinterPort opening;
        opening.open_fault = fault;
        PrinterDevice not_opened(opening);
        EXPECT_EQ(error_of([&] { not_opened.send('F'); }), code);
        EXPECT_FALSE(not_opened.is_open());

        FakePrinterPort writing;
        // The port takes three bytes and fails on the fourth, the T.
        writing.fail_after = 3;
        writing.write_fault = fault;
        PrinterDevice printer(writing);
        EXPECT_EQ(error_of([&] {
                      for (char c : std::string("FRET")) printer.send(static_cast<std::uint8_t>(c));
                  }),
                  code);
        EXPECT_EQ(writing.bytes, "FRE");  // everything before the failing byte was sent
    }
}

TEST(PrinterDevice, AFailingLfAfterCrIsStillRaised) {
    FakePrinterPort port;
    // The A and the CR get through and the LF fails, so the error comes from the middle of a line
    // end.
    port.fail_after = 2;
    PrinterDevice printer(port);
    printer.send('A');
    EXPECT_EQ(error_of([&] { printer.line_end(); }), 0x1018);
    EXPECT_EQ(port.bytes, "A\r");
}

TEST(PrinterDevice, TheScreenIsBroughtUpToDateBeforeEveryByte) {
    FakePrinterPort port;
    std::string log;
    // The callback adds one bar for each byte: the A, the CR and the LF.
    PrinterDevice printer(port, [&] { log += '|'; });
    printer.send('A');
    printer.line_end();
    EXPECT_EQ(log, "|||");
}

}  // namespace
}  // namespace fret
