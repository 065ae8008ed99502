#pragma once

#include <termios.h>

namespace fret {

// The terminal's line discipline settings: saved at construction, switched
// to raw mode for the program, given back at the end.
//
// Raw mode: no signals from keys (Ctrl-C, Ctrl-Z and Ctrl-\ are keys), no
// flow control (Ctrl-S and Ctrl-Q are keys), no echo, no line editing, no
// output processing (a line feed is only a line feed), 8-bit characters.
// Reads return at once with whatever has arrived, nothing included: the
// keyboard decides when to wait, in poll().
class TerminalModes {
public:
    // Saves the modes of the terminal on fd; throws std::system_error if fd
    // is not a terminal.
    explicit TerminalModes(int fd);
    ~TerminalModes();
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;

    void enter_raw();
    // Gives back the saved modes after pending output has been sent.
    void restore();
    // For signal handlers: gives back the saved modes at once with a single
    // tcsetattr(2) on the saved copy; allocates nothing, throws nothing.
    void restore_from_signal() const noexcept;

    bool raw() const { return raw_; }

private:
    int fd_;
    struct termios saved_;
    volatile bool raw_ = false;
};

}  // namespace fret
