#pragma once

// A program running in a pseudo-terminal whose output is shown on an emulated
// terminal (libvterm), so tests see the screen as a user would: characters,
// colours, cursor, bell and alternate screen. Single-threaded: nothing happens
// unless a test pumps (send, pump, wait_*).
//
//     PrinterPty printer;
//     TerminalOptions options;                       // build/fret, 80x25
//     options.environment["FRET_PRINTER"] = printer.device_path();
//     PtyTerminal terminal(options);
//     terminal.attach(printer);
//     ASSERT_TRUE(terminal.wait_for_text(4, 1, "KORVANTIL VERSION 1.0"));
//     EXPECT_EQ(terminal.cell(4, 1).background, 4);
//     terminal.send("\r");
//     ...
//     EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));

#include "terminal_colour.h"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace fret::e2e {

class PrinterPty;

using Timeout = std::chrono::milliseconds;

// Generous: CI machines are slow, and a passing test never waits this long.
inline constexpr Timeout default_timeout{10'000};

struct Cell {
    char32_t code_point = U' ';  // a never-written cell reads as a blank
    std::string text = " ";      // UTF-8, combining characters included
    int width = 1;               // 2 for a wide character, 0 for the cell it covers
    int foreground = -1;         // PC palette number as shown (reverse applied), -1: terminal default
    int background = -1;
    bool default_foreground = true;
    bool default_background = true;
    TerminalColour raw_foreground;  // as set by the program, reverse not applied
    TerminalColour raw_background;
    bool blink = false;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
};

enum class CursorShape { block, underline, bar };

struct Cursor {
    int row = 1;     // 1-based
    int column = 1;  // 1-based; stays on the last column while a wrap is pending
    bool visible = true;
    CursorShape shape = CursorShape::block;
    bool blinking = true;
};

std::ostream& operator<<(std::ostream&, CursorShape);

struct ExitStatus {
    enum class Kind { running, exited, signalled };
    Kind kind = Kind::running;
    int code = 0;    // exit code when exited
    int signal = 0;  // signal number when signalled

    static ExitStatus exited_with(int code) { return {Kind::exited, code, 0}; }
    static ExitStatus killed_by(int signal) { return {Kind::signalled, 0, signal}; }

    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
    friend std::ostream& operator<<(std::ostream&, const ExitStatus&);
};

// Terminal modes in the form `stty -g` prints them (without the line end).
std::string stty_settings(const termios& modes);

struct TerminalOptions {
    // argv; command[0] is the path executed. Empty: the fret program.
    std::vector<std::string> command;
    int columns = 80;
    int rows = 25;
    // The child's whole environment; nothing is inherited from the test.
    std::map<std::string, std::string> environment{{"TERM", "xterm-256color"},
                                                   {"LANG", "C.UTF-8"}};
    // Descriptors the test supplies for the child's standard handles (files,
    // pipes); -1 means the terminal. The test keeps ownership.
    int standard_input = -1;
    int standard_output = -1;
    int standard_error = -1;
    // false: the child gets a session without a controlling terminal, so
    // /dev/tty cannot be opened.
    bool controlling_terminal = true;
    // Bold turns ANSI colours 0-7 into 8-15, as on the Linux console.
    bool bold_is_bright = false;
    // Adjusts the terminal's modes before the child starts (default: the
    // kernel's, which are cooked mode with echo).
    std::function<void(termios&)> initial_modes;
    // Asked for every control sequence the emulator does not know, as
    // "ESC [ ... final"; whatever it returns is sent back at once, in order
    // with the emulator's own replies. Lets a test play a terminal that
    // speaks more (the kitty keyboard protocol's query, for one).
    std::function<std::string(std::string_view sequence)> answer_unknown_sequence;
};

class PtyTerminal {
public:
    explicit PtyTerminal(TerminalOptions options = {});  // throws std::system_error if it cannot start
    ~PtyTerminal();  // kills a child still running
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Typed input: bytes as they are, no translation on our side.
    void send(std::string_view bytes, Timeout timeout = default_timeout);

    // Reads output for this long (less once the child has ended and its
    // output is read).
    void pump(Timeout duration);

    // Pumps until the condition holds. Fails, with the screen in the message,
    // on timeout or when the child has ended without the condition holding.
    testing::AssertionResult wait_until(const std::function<bool()>& condition,
                                        std::string_view description,
                                        Timeout timeout = default_timeout);
    testing::AssertionResult wait_for_text(int row, int column, std::string_view text,
                                           Timeout timeout = default_timeout);
    testing::AssertionResult wait_for_screen_text(std::string_view text,
                                                  Timeout timeout = default_timeout);
    testing::AssertionResult wait_for_output(std::string_view bytes,
                                             Timeout timeout = default_timeout);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    std::string row_text(int row, bool trim_trailing_blanks = true) const;
    std::vector<std::string> screen_rows(bool trim_trailing_blanks = true) const;
    Cell cell(int row, int column) const;  // 1-based; throws std::out_of_range outside
    Cursor cursor() const;
    int bell_count() const { return bells_; }
    bool alternate_screen() const { return alternate_screen_; }
    std::string title() const { return title_; }
    const std::string& output() const { return output_; }  // every byte the child wrote
    std::string screen_dump() const;

    // The emulator takes the new size, then the pty (which sends SIGWINCH).
    void resize(int columns, int rows);

    std::string device_path() const { return device_path_; }  // the pty's slave, /dev/pts/N
    termios terminal_modes() const;  // after hang_up(), as they were then
    std::string termios_of_terminal() const { return stty_settings(terminal_modes()); }

    pid_t pid() const { return pid_; }
    bool running() const { return !reaped_; }
    void signal(int number);
    // Closes our side of the pty, as when a terminal window is closed: the
    // child gets SIGHUP and its terminal I/O fails.
    void hang_up();
    // Fails (with the screen) and returns a running status on timeout.
    ExitStatus wait_exit(Timeout timeout = default_timeout);
    ExitStatus status() const { return status_; }

    // The printer's output is read while this terminal is pumped, so a
    // program writing to both is never held up by the printer side. The
    // printer must outlive the terminal.
    void attach(PrinterPty& printer);

private:
    using Clock = std::chrono::steady_clock;

    void start(const TerminalOptions& options);
    void service(Clock::time_point deadline);
    void read_output();
    void write_input();
    void reap(bool block);
    void drain_printers();
    void feed(const char* bytes, std::size_t length);
    bool finished() const { return reaped_; }
    testing::AssertionResult failure(std::string_view what) const;

    struct Callbacks;  // libvterm's callbacks, in the .cpp

    int columns_;
    int rows_;
    int master_ = -1;
    int slave_ = -1;  // held so the pty's modes stay readable and its output never ends early
    int pidfd_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    ExitStatus status_;
    std::string device_path_;
    termios modes_at_hang_up_{};

    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
    std::function<std::string(std::string_view)> answer_unknown_sequence_;

    std::string output_;
    std::string pending_input_;
    std::vector<PrinterPty*> printers_;
    int bells_ = 0;
    bool alternate_screen_ = false;
    bool cursor_visible_ = true;
    bool cursor_blinking_ = true;
    CursorShape cursor_shape_ = CursorShape::block;
    std::string title_;
};

}  // namespace fret::e2e
