#pragma once

// Steps of the fret program's dialogue for end-to-end tests that need to get
// to the table (or to a given wait) quickly, and the bookkeeping of every exit
// status a test sees: the program itself ends with 0 on every path; only a
// signal that a test sent may end it otherwise.

#include "printer_pty.h"
#include "pty_terminal.h"
#include "test_descriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fret::e2e::dialogue {

// Keys in kitty's CSI u form, which the program reads whether or not the
// protocol was negotiated.
inline constexpr std::string_view ctrl_print_screen = "\x1b[57361;5u";  // printer echo
inline constexpr std::string_view ctrl_pause = "\x1b[57362;5u";         // Ctrl-Break
inline constexpr std::string_view ctrl_num_lock = "\x1b[57360;5u";      // pause

inline constexpr std::string_view hit_any_key = "Hit any key to return to system";
inline const std::string table_prompt = "PRESS ENTER TO CONTINUE.? ";

// "<message> in module FRET     at address LLLL:SSSS" for statement
// `statement` of script line `line`.
inline std::string report(std::string_view message, int line, int statement = 1) {
    static const char digits[] = "0123456789ABCDEF";
    std::string address = "0000:0000";
    for (int i = 0; i < 4; ++i) {
        address[static_cast<std::size_t>(i)] = digits[(line >> (4 * (3 - i))) & 15];
        address[static_cast<std::size_t>(5 + i)] = digits[(statement >> (4 * (3 - i))) & 15];
    }
    return std::string(message) + " in module FRET     at address " + address;
}

// The rows of fret `number` as the screen and the printer show them, for a
// field text like "24.070" (six characters).
inline std::string screen_row(int number, std::string_view field) {
    return "FRET NUMBER " + std::to_string(number) + "      " + std::string(field);
}
inline std::string printer_row(int number, std::string_view field) {
    return "FRET NUMBER " + std::to_string(number) + "     " + std::string(field) + "\r\n";
}

// Scale 25.5, three frets.
inline const std::string three_frets_on_paper = printer_row(1, "24.070") + printer_row(2, "22.721") +
                                                printer_row(3, "21.447");

inline TerminalOptions fret_options(const std::map<std::string, std::string>& settings = {}) {
    TerminalOptions options;
    for (const auto& [name, value] : settings) options.environment[name] = value;
    return options;
}

// Gives the terminal modes a program would not choose by itself (a program
// that "restores" some default instead of what it found is caught) and
// notes them as `stty -g` shows them, before the program starts.
inline void note_modes(TerminalOptions& options, std::string& noted) {
    options.initial_modes = [&noted](termios& modes) {
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
        modes.c_cc[VERASE] = 0x08;
        noted = stty_settings(modes);
    };
}

// The terminal as the program found it: modes, normal screen, cursor shown.
inline void expect_terminal_given_back(const PtyTerminal& terminal, const std::string& modes_before) {
    EXPECT_EQ(terminal.termios_of_terminal(), modes_before) << "the terminal's modes";
    EXPECT_FALSE(terminal.alternate_screen()) << "still on the alternate screen";
    EXPECT_TRUE(terminal.cursor().visible) << "the cursor left hidden";
}

// The exit wait discards what was typed before it, a moment after its text
// is shown: a key goes in only once that moment is surely past.
inline void press_key_at_exit_wait(PtyTerminal& terminal, std::string_view key = "x") {
    terminal.pump(std::chrono::milliseconds(1200));
    terminal.send(key);
}

// From the start to the cursor waiting in the first question.
inline testing::AssertionResult to_questions(PtyTerminal& terminal) {
    if (auto shown = terminal.wait_for_text(14, 1, "? "); !shown) return shown;
    terminal.send("\r");
    if (auto shown = terminal.wait_for_text(6, 1, "THIS VERSION IS PUBLIC DOMAIN."); !shown) return shown;
    if (auto shown = terminal.wait_for_text(12, 1, "? "); !shown) return shown;
    terminal.send("\r");
    if (auto shown = terminal.wait_for_text(4, 1, "MAKE SURE PRINTER IS ON LINE."); !shown) return shown;
    if (auto shown = terminal.wait_for_text(9, 1, "? "); !shown) return shown;
    terminal.send("\r");
    return terminal.wait_for_text(4, 1, "WHAT IS THE SCALE LENGTH?? ");
}

// Answers both questions; the table starts as the second answer is entered.
inline testing::AssertionResult answer(PtyTerminal& terminal, std::string_view scale,
                                       std::string_view frets) {
    terminal.send(std::string(scale) + "\r");
    if (auto shown = terminal.wait_for_text(6, 1, "HOW MANY FRETS DO YOU WANT?? "); !shown) return shown;
    terminal.send(std::string(frets) + "\r");
    return testing::AssertionSuccess();
}

// Rows 1..n of the screen, trailing blanks trimmed.
inline std::vector<std::string> top_rows(const PtyTerminal& terminal, int count) {
    std::vector<std::string> rows;
    for (int row = 1; row <= count; ++row) rows.push_back(terminal.row_text(row));
    return rows;
}

// The first row (1-based) whose text starts with `text`, 0 if none.
inline int row_starting_with(const PtyTerminal& terminal, std::string_view text) {
    for (int row = 1; row <= terminal.rows(); ++row)
        if (terminal.row_text(row).starts_with(text)) return row;
    return 0;
}

// A printer that starts with output processing on (LF as CR LF), as a
// serial port usually is: the program must switch it off for its bytes to
// arrive as they are, and give it back at the end.
inline void cook_output(const PrinterPty& printer) {
    const int line = ::open(printer.device_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line < 0) throw std::system_error(errno, std::generic_category(), "open printer line");
    termios modes{};
    ::tcgetattr(line, &modes);
    modes.c_oflag |= OPOST | ONLCR;
    const int set = ::tcsetattr(line, TCSANOW, &modes);
    ::close(line);
    if (set < 0) throw std::system_error(errno, std::generic_category(), "tcsetattr printer line");
}

// Whether the printer line translates output now (the program must have
// switched that off while it has the printer open).
inline bool printer_processes_output(const PrinterPty& printer) {
    const int line = ::open(printer.device_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line < 0) throw std::system_error(errno, std::generic_category(), "open printer line");
    termios modes{};
    const int got = ::tcgetattr(line, &modes);
    ::close(line);
    if (got < 0) throw std::system_error(errno, std::generic_category(), "tcgetattr printer line");
    return (modes.c_oflag & OPOST) != 0;
}

// ---------------------------------------------------------------- exit statuses

// Every status a test saw, with the signal the test sent to end the program
// (0 for none; SIGINT is the break, which the program ends by itself).
struct SeenStatus {
    std::string test;
    ExitStatus status;
    int ending_signal = 0;
};

inline std::vector<SeenStatus>& seen_statuses() {
    static std::vector<SeenStatus> seen;
    return seen;
}

// Waits for the end and notes the status. `ending_signal` is the signal the
// test sent to end the program, if any.
inline ExitStatus ended(PtyTerminal& terminal, int ending_signal = 0) {
    const ExitStatus status = terminal.wait_exit();
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    seen_statuses().push_back(
        {test ? std::string(test->test_suite_name()) + "." + test->name() : "?", status, ending_signal});
    return status;
}

// At the end of the test program, over every run seen: each ended with 0,
// or was killed by the very signal its test sent to end it.
class EveryStatusIsZeroOrTheSignal : public testing::Environment {
public:
    void TearDown() override {
        for (const SeenStatus& seen : seen_statuses()) {
            const ExitStatus expected = seen.ending_signal != 0 ? ExitStatus::killed_by(seen.ending_signal)
                                                                : ExitStatus::exited_with(0);
            EXPECT_EQ(seen.status, expected) << seen.test;
        }
    }
};

inline const bool status_check_registered =
    (testing::AddGlobalTestEnvironment(new EveryStatusIsZeroOrTheSignal), true);

}  // namespace fret::e2e::dialogue
