#pragma once

#include <cstdint>

namespace fret {

// How the printer failed, in the terms of the printer failure table.
enum class PrinterFault : std::uint8_t {
    none,
    unavailable,        // cannot be opened, not a printer, gone
    not_ready,          // did not take the byte in time
    out_of_paper,
    write_fault,        // the printer reports an error
    io_error,           // any other failure of the write
    permission_denied,
};

// The first printer as the operating system offers it.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    virtual PrinterFault open() = 0;
    // One byte, handed to the operating system at once.
    virtual PrinterFault write(std::uint8_t byte) = 0;
    // Sends nothing; a failure here is not reported.
    virtual void close() = 0;
};

}  // namespace fret
