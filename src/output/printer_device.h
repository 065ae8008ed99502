#pragma once

#include <cstdint>
#include <functional>

#include "platform/printer_port.h"

namespace fret {

// The printer block: the first printer's line state and its byte path. The
// device is opened on the first byte that reaches it, every byte is handed to
// the operating system at once, and every failure is raised as a run-time
// error; there is no retry.
class PrinterDevice {
public:
    static constexpr int width = 80;

    // before_byte runs before every byte goes out, so that the screen is up
    // to date while the printer may keep us waiting.
    PrinterDevice(PrinterPort& port, std::function<void()> before_byte = {});

    // One byte through the byte path: CR gets exactly one LF after it, and a
    // line is ended after the 80th printable character.
    void send(std::uint8_t c);
    // The printer channel's line end: CR LF, once.
    void line_end();

    int column() const { return column_; }
    bool is_open() const { return open_; }
    // At the end of the run; sends nothing.
    void close();

private:
    void open();
    void write(std::uint8_t byte);
    void send_without_line_check(std::uint8_t c);

    PrinterPort& port_;
    std::function<void()> before_byte_;
    bool open_ = false;
    int column_ = 0;
    bool last_byte_was_cr_ = false;
    bool line_end_in_progress_ = false;
};

}  // namespace fret
