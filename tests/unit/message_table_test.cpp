/*
 * Looks message codes up with message_text and compares the whole text. Run-time errors are
 * addressed as 0x1000 plus the error number, so error 5 is asked for as 0x1005, while the report
 * pieces have codes from 0x8000 up.
 */
#include <gtest/gtest.h>

#include "control/message_table.h"

namespace fret {
namespace {

TEST(MessageTable, FindsEveryErrorTheProgramCanShow) {
    const std::pair<int, const char*> cases[] = {
        {5, "Illegal function call"}, {6, "Overflow"},           {13, "Type mismatch"},
        {24, "Device timeout"},       {25, "Device fault"},       {27, "Out of paper"},
        {57, "Device I/O error"},     {62, "Input past end of file"},
        {68, "Device unavailable"},   {70, "Permission denied"},  {71, "Disk not ready"},
        {72, "Disk-media error"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(message_text(static_cast<MessageCode>(0x1000 + number)), text) << number;
    }
}

TEST(MessageTable, NumbersWithoutAnEntryAreUnprintable) {
    // Gaps inside the known range, such as 26 between 25 and 27, must give the same fallback as
    // numbers above it.
    for (int number : {1, 7, 26, 63, 200, 254}) {
        EXPECT_EQ(message_text(static_cast<MessageCode>(0x1000 + number)), "Unprintable error") << number;
    }
}

TEST(MessageTable, ReportPieces) {
    EXPECT_EQ(message_text(0x8000), "Redo from start");
    EXPECT_EQ(message_text(0x8007), "Hit any key to return to system");
    EXPECT_EQ(message_text(0x8008), " in ");
    // The blanks at the ends of these pieces are part of the text, because a report is joined from
    // them.
    EXPECT_EQ(message_text(0x800B), "module ");
    EXPECT_EQ(message_text(0x800C), " at address ");
    EXPECT_EQ(message_text(0x800D), "*Break*");
    EXPECT_EQ(message_text(0x9400), "No line number in ");
}

}  // namespace
}  // namespace fret
