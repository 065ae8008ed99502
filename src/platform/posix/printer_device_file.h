#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <termios.h>

#include "platform/printer_port.h"

namespace fret {

// Why a parallel printer did not take a byte, from its status lines
// (LPGETSTATUS).
PrinterFault fault_from_line_status(int status);

// What a failed write(2) to the printer means. `line_status` is the status
// of a parallel printer, where the driver's EIO needs it to tell the causes
// apart; empty for other devices or when it could not be read.
PrinterFault fault_from_write_error(int error, std::optional<int> line_status);

// The first printer as a device file (/dev/lp0 unless the user names
// another): opened write-only and never created, it must be a character
// device; a terminal device (a serial printer) is put in raw output mode for
// the run. Every byte is one write(2); a byte the device does not take within
// the timeout means the printer is not ready.
class PrinterDeviceFile final : public PrinterPort {
public:
    PrinterDeviceFile(std::string path, std::chrono::milliseconds timeout);
    ~PrinterDeviceFile() override;

    PrinterFault open() override;
    PrinterFault write(std::uint8_t byte) override;
    void close() override;

    // For a signal handler: gives a serial printer its modes back.
    // Async-signal-safe.
    void restore_from_signal() const noexcept;

private:
    std::optional<int> line_status() const;

    std::string path_;
    std::chrono::milliseconds timeout_;
    int fd_ = -1;
    bool is_line_printer_ = false;
    bool modes_saved_ = false;
    termios saved_modes_{};
};

}  // namespace fret
