#pragma once

// A pseudo-terminal standing in for a serial printer: the program opens the
// slave (pass device_path() as FRET_PRINTER) and the test sees, byte for byte,
// what reached the other side. The line is raw from the start, so nothing is
// translated even before the program sets its own modes.

#include "pty_terminal.h"

#include <string>

namespace fret::e2e {

class PrinterPty {
public:
    PrinterPty();  // throws std::system_error
    ~PrinterPty();
    PrinterPty(const PrinterPty&) = delete;
    PrinterPty& operator=(const PrinterPty&) = delete;

    const std::string& device_path() const { return device_path_; }

    // Every byte received so far (reads what is waiting, unless reading was
    // stopped or the line hung up).
    const std::string& received();

    // Waits on its own, for when no PtyTerminal is being pumped.
    testing::AssertionResult wait_for_bytes(std::size_t count, Timeout timeout = default_timeout);

    // No more reading: what the program writes piles up in the pty (which
    // takes tens of kilobytes before a write blocks).
    void stop_reading();
    // Output suspended, as by XOFF: the program's next write cannot complete
    // (blocks, or EAGAIN without blocking) until resume().
    void stall();
    void resume();
    // Closes the printer's side: writes on the program's open descriptor fail
    // with EIO and the device path disappears.
    void hang_up();
    bool hung_up() const { return master_ < 0; }

    // The line's modes as `stty -g` shows them.
    std::string modes() const;

    // For PtyTerminal's pump: the descriptor to poll (-1 when there is none)
    // and the read itself.
    int readable_descriptor() const { return reading_ ? master_ : -1; }
    void drain();

private:
    int master_ = -1;
    int slave_ = -1;  // ours, so the line never looks hung up between the program's opens
    bool reading_ = true;
    std::string device_path_;
    std::string received_;
    termios modes_at_hang_up_{};
};

}  // namespace fret::e2e
