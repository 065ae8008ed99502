/*
 * Passes bytes to the printer port while keeping the print column and the CR/LF pairing. send()
 * opens the port when needed and ends a full line; send_without_line_check() updates the column
 * and adds the LF, and write() makes the port call. A port fault leaves as a raised error from any
 * of these steps.
 */
#include "output/printer_device.h"

#include "control/runtime_error.h"

namespace fret {
namespace {

constexpr std::uint8_t cr = 0x0D;
constexpr std::uint8_t lf = 0x0A;
constexpr std::uint8_t backspace = 0x08;

[[noreturn]] void raise_fault(PrinterFault fault) {
    switch (fault) {
        case PrinterFault::not_ready: raise(ErrorNumber::device_timeout);
        case PrinterFault::out_of_paper: raise(ErrorNumber::out_of_paper);
        case PrinterFault::write_fault: raise(ErrorNumber::device_fault);
        case PrinterFault::io_error: raise(ErrorNumber::device_io_error);
        case PrinterFault::permission_denied: raise(ErrorNumber::permission_denied);
        case PrinterFault::unavailable:
        case PrinterFault::none: break;
    }
    // An unavailable printer ends up here; callers filter out the none value before calling.
    raise(ErrorNumber::device_unavailable);
}

}  // namespace

PrinterDevice::PrinterDevice(PrinterPort& port, std::function<void()> before_byte)
    : port_(port), before_byte_(std::move(before_byte)) {}

void PrinterDevice::open() {
    if (const PrinterFault fault = port_.open(); fault != PrinterFault::none) raise_fault(fault);
    open_ = true;
}

void PrinterDevice::write(std::uint8_t byte) {
    if (before_byte_) before_byte_();
    if (const PrinterFault fault = port_.write(byte); fault != PrinterFault::none) raise_fault(fault);
}

void PrinterDevice::send_without_line_check(std::uint8_t c) {
    if (c >= 0x20) {
        ++column_;
    } else if (c == cr) {
        column_ = 0;
    } else if (c == backspace && column_ > 0) {
        --column_;
    }
    // line_end() sends CR, which already puts out CR LF, and then LF, which is dropped here. An LF
    // sent outside line_end() still goes out.
    if (c == lf && line_end_in_progress_ && last_byte_was_cr_) {
        // The CR has already been followed by its LF.
        last_byte_was_cr_ = false;
        return;
    }
    write(c);
    last_byte_was_cr_ = false;
    if (c == cr) {
        last_byte_was_cr_ = true;
        write(lf);
    }
}

void PrinterDevice::send(std::uint8_t c) {
    if (!open_) open();
    send_without_line_check(c);
    // The CR bypasses the width check and sets the column back to 0, so the next character starts
    // a fresh line.
    if (c >= 0x20 && column_ >= width) send_without_line_check(cr);
}

void PrinterDevice::line_end() {
    // The destructor clears the flag even when a send raises an error; left set, it would make a
    // later plain LF after a CR disappear.
    struct InProgress {
        bool& flag;
        explicit InProgress(bool& f) : flag(f) { flag = true; }
        ~InProgress() { flag = false; }
    } in_progress(line_end_in_progress_);
    send(cr);
    send(lf);
}

void PrinterDevice::close() {
    if (!open_) return;
    port_.close();
    open_ = false;
}

}  // namespace fret
