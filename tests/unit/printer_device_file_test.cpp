/*
 * Checks the two functions that turn a printer's trouble into a PrinterFault.
 * fault_from_line_status reads the status bits of a parallel port, and fault_from_write_error
 * reads the errno of a failed write together with the line status, if there is one. The status
 * takes part when the error is EIO.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <linux/lp.h>
#include <optional>

#include "platform/posix/printer_device_file.h"

namespace fret {
namespace {

// Status lines of a parallel printer that is on line, has paper and no error.
constexpr int healthy = LP_PSELECD | LP_PERRORP | LP_PBUSY;

// Select, error and busy count as trouble when their bit is clear, paper out when its bit is set.
// The rows with two conditions fix the order of precedence: paper out wins over off line, and off
// line wins over a low error line. Without that order, a printer switched off line to load paper
// would be reported as merely not ready.
TEST(PrinterLineStatus, TellsPaperOutOffLineAndErrorApart) {
    const struct {
        const char* state;
        int status;
        PrinterFault fault;
    } cases[] = {
        {"paper out", healthy | LP_POUTPA, PrinterFault::out_of_paper},
        {"paper out while off line", (healthy | LP_POUTPA) & ~LP_PSELECD, PrinterFault::out_of_paper},
        {"off line", healthy & ~LP_PSELECD, PrinterFault::not_ready},
        {"off line with its error line low", healthy & ~(LP_PSELECD | LP_PERRORP), PrinterFault::not_ready},
        {"error line low", healthy & ~LP_PERRORP, PrinterFault::write_fault},
        {"nothing wrong, only busy", healthy & ~LP_PBUSY, PrinterFault::not_ready},
    };
    for (const auto& c : cases) EXPECT_EQ(fault_from_line_status(c.status), c.fault) << c.state;
}

TEST(PrinterWriteError, EachErrorHasItsFault) {
    const struct {
        int error;
        PrinterFault fault;
    } cases[] = {
        {ENOSPC, PrinterFault::out_of_paper},       {ENODEV, PrinterFault::unavailable},
        {ENXIO, PrinterFault::unavailable},         {EACCES, PrinterFault::permission_denied},
        {EPERM, PrinterFault::permission_denied},   {ETIMEDOUT, PrinterFault::not_ready},
        {EIO, PrinterFault::io_error},              {EPIPE, PrinterFault::io_error},
        {EBADF, PrinterFault::io_error},
    };
    for (const auto& c : cases) {
        // With no line status to consult, EIO stays a plain I/O error, as do EPIPE and EBADF.
        EXPECT_EQ(fault_from_write_error(c.error, std::nullopt), c.fault) << "errno " << c.error;
    }
}

TEST(PrinterWriteError, AParallelPrintersEioIsExplainedByItsStatus) {
    // The same EIO gives three different faults here, so the status alone decides between them.
    EXPECT_EQ(fault_from_write_error(EIO, healthy | LP_POUTPA), PrinterFault::out_of_paper);
    EXPECT_EQ(fault_from_write_error(EIO, healthy & ~LP_PSELECD), PrinterFault::not_ready);
    EXPECT_EQ(fault_from_write_error(EIO, healthy & ~LP_PERRORP), PrinterFault::write_fault);
    // The status only explains EIO; the other errors keep their own meaning.
    EXPECT_EQ(fault_from_write_error(ENOSPC, healthy & ~LP_PERRORP), PrinterFault::out_of_paper);
    EXPECT_EQ(fault_from_write_error(EPERM, healthy | LP_POUTPA), PrinterFault::permission_denied);
}

}  // namespace
}  // namespace fret
