#pragma once

// The fret program at an xterm-like terminal, driven key by key: the byte
// sequences such a terminal sends for the PC keys, and the steps that bring
// the dialogue to a given wait or question.

#include "pty_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fret::e2e {

// What an xterm-like terminal sends for each key.
namespace keys {
inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view backspace = "\x7f";
inline constexpr std::string_view ctrl_h = "\x08";
inline constexpr std::string_view tab = "\t";
inline constexpr std::string_view escape = "\x1b";  // alone, with a pause after it
inline constexpr std::string_view left = "\x1b[D";
inline constexpr std::string_view right = "\x1b[C";
inline constexpr std::string_view up = "\x1b[A";
inline constexpr std::string_view down = "\x1b[B";
inline constexpr std::string_view home = "\x1b[H";
inline constexpr std::string_view home_application = "\x1bOH";
inline constexpr std::string_view end = "\x1b[F";
inline constexpr std::string_view end_application = "\x1bOF";
inline constexpr std::string_view insert = "\x1b[2~";
inline constexpr std::string_view del = "\x1b[3~";
inline constexpr std::string_view page_up = "\x1b[5~";
inline constexpr std::string_view page_down = "\x1b[6~";
inline constexpr std::string_view ctrl_left = "\x1b[1;5D";
inline constexpr std::string_view ctrl_right = "\x1b[1;5C";
inline constexpr std::string_view ctrl_end = "\x1b[1;5F";
inline constexpr std::string_view ctrl_home = "\x1b[1;5H";
inline constexpr std::string_view shift_tab = "\x1b[Z";
inline constexpr std::string_view f1 = "\x1bOP";
inline constexpr std::string_view f5 = "\x1b[15~";
inline constexpr std::string_view f10 = "\x1b[21~";
inline constexpr std::string_view f12 = "\x1b[24~";
inline constexpr std::string_view shift_f1 = "\x1b[1;2P";
inline constexpr std::string_view ctrl_f5 = "\x1b[15;5~";
inline constexpr std::string_view alt_f12 = "\x1b[24;3~";
inline constexpr std::string_view ctrl_a = "\x01";
inline constexpr std::string_view ctrl_c = "\x03";
inline constexpr std::string_view ctrl_t = "\x14";
inline constexpr std::string_view ctrl_u = "\x15";

// Keys without a legacy encoding, as a terminal speaking the kitty keyboard
// protocol reports them: CSI code ; 1 + modifier bits u, Ctrl being 4.
inline constexpr std::string_view ctrl_num_lock = "\x1b[57360;5u";
inline constexpr std::string_view ctrl_pause = "\x1b[57362;5u";
inline constexpr std::string_view ctrl_scroll_lock = "\x1b[57359;5u";
inline constexpr std::string_view num_lock = "\x1b[57360u";
inline constexpr std::string_view scroll_lock = "\x1b[57359u";
inline constexpr std::string_view caps_lock = "\x1b[57358u";
inline constexpr std::string_view left_shift = "\x1b[57441;2u";
inline constexpr std::string_view left_control = "\x1b[57442;5u";
inline constexpr std::string_view left_alt = "\x1b[57443;3u";
inline constexpr std::string_view kitty_insert = "\x1b[2~";
}  // namespace keys

// Where typing starts at the waits with an empty prompt, and the questions.
inline constexpr int first_wait_row = 14;
inline constexpr int wait_column = 3;
inline constexpr int scale_question_row = 4;
inline constexpr int scale_column = 28;
inline constexpr int frets_question_row = 6;
inline constexpr int frets_column = 30;

inline constexpr std::string_view scale_prompt = "WHAT IS THE SCALE LENGTH?? ";
inline constexpr std::string_view frets_prompt = "HOW MANY FRETS DO YOU WANT?? ";
inline constexpr std::string_view table_wait_prompt = "PRESS ENTER TO CONTINUE.? ";
inline constexpr std::string_view exit_wait_text = "Hit any key to return to system";

// The program with a printer that takes everything.
inline TerminalOptions fret_options() {
    TerminalOptions options;
    options.environment["FRET_PRINTER"] = "/dev/null";
    return options;
}

inline std::string rtrim(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The row exactly, trailing blanks aside.
inline testing::AssertionResult wait_for_row(PtyTerminal& terminal, int row, const std::string& text,
                                             Timeout timeout = default_timeout) {
    const std::string wanted = rtrim(text);
    return terminal.wait_until([&] { return terminal.row_text(row) == wanted; },
                               "row " + std::to_string(row) + " to read \"" + wanted + '"', timeout);
}

// The cursor shown at the place (and in the shape) of an editor waiting for
// a key.
inline testing::AssertionResult wait_for_cursor(PtyTerminal& terminal, int row, int column,
                                                std::optional<CursorShape> shape = std::nullopt,
                                                Timeout timeout = default_timeout) {
    std::ostringstream description;
    description << "the cursor shown at row " << row << ", column " << column;
    if (shape) description << " as " << *shape;
    return terminal.wait_until(
        [&] {
            const Cursor cursor = terminal.cursor();
            return cursor.visible && cursor.row == row && cursor.column == column &&
                   (!shape || cursor.shape == *shape);
        },
        description.str(), timeout);
}

// A row and the editor's cursor after it, both at once.
inline testing::AssertionResult wait_for_line(PtyTerminal& terminal, int row, const std::string& text,
                                              int cursor_row, int cursor_column,
                                              std::optional<CursorShape> shape = std::nullopt,
                                              Timeout timeout = default_timeout) {
    const std::string wanted = rtrim(text);
    std::ostringstream description;
    description << "row " << row << " to read \"" << wanted << "\" with the cursor shown at row "
                << cursor_row << ", column " << cursor_column;
    if (shape) description << " as " << *shape;
    return terminal.wait_until(
        [&] {
            const Cursor cursor = terminal.cursor();
            return terminal.row_text(row) == wanted && cursor.visible && cursor.row == cursor_row &&
                   cursor.column == cursor_column && (!shape || cursor.shape == *shape);
        },
        description.str(), timeout);
}

// Where an input statement's line begins: its row and what stands before it
// there ("? " included); typing starts right after that.
struct LineStart {
    int row;
    std::string prompt;
    int column() const { return static_cast<int>(prompt.size()) + 1; }
};

inline const LineStart first_wait{first_wait_row, "? "};
inline const LineStart scale_question{scale_question_row, std::string(scale_prompt)};
inline const LineStart frets_question{frets_question_row, std::string(frets_prompt)};

// The screen while the editor waits with this line (ASCII) and edit
// position: the line's rows after the prompt, then blank_rows_after empty
// rows, and the cursor on the character at the position. Assumes the line
// has not scrolled the screen.
inline testing::AssertionResult wait_for_edit(PtyTerminal& terminal, const LineStart& start,
                                              const std::string& line, std::size_t position,
                                              std::optional<CursorShape> shape = std::nullopt,
                                              int blank_rows_after = 1,
                                              Timeout timeout = default_timeout) {
    const std::string text = start.prompt + line;
    std::vector<std::pair<int, std::string>> rows;
    const std::size_t covered = std::max<std::size_t>(1, (text.size() + 79) / 80);
    int row = start.row;
    for (std::size_t i = 0; i < covered; ++i, ++row)
        rows.emplace_back(row, rtrim(text.substr(i * 80, 80)));
    for (int i = 0; i < blank_rows_after && row <= 24; ++i, ++row) rows.emplace_back(row, "");
    const std::size_t offset = start.prompt.size() + position;
    const int cursor_row = start.row + static_cast<int>(offset / 80);
    const int cursor_column = static_cast<int>(offset % 80) + 1;

    std::ostringstream description;
    description << "the line \"" << line << "\" (" << line.size() << " characters) with the cursor shown at row "
                << cursor_row << ", column " << cursor_column;
    if (shape) description << " as " << *shape;
    return terminal.wait_until(
        [&] {
            const Cursor cursor = terminal.cursor();
            if (!cursor.visible || cursor.row != cursor_row || cursor.column != cursor_column) return false;
            if (shape && cursor.shape != *shape) return false;
            return std::all_of(rows.begin(), rows.end(), [&](const auto& expected) {
                return terminal.row_text(expected.first) == expected.second;
            });
        },
        description.str(), timeout);
}

// Whether the program sleeps in poll(2), as it does while it waits for a key
// (or is paused) and never while it writes or sleeps out a delay.
inline bool sleeping_in_poll(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (!(file >> number)) return false;
#if defined(__x86_64__)
    return number == 7 || number == 271;  // poll, ppoll
#elif defined(__aarch64__)
    return number == 73;  // ppoll
#else
    return number >= 0;
#endif
}

// Like PtyTerminal::wait_until, for a condition that can change while the
// program writes nothing (its state in /proc): looks again every few
// milliseconds instead of at each piece of output.
inline testing::AssertionResult poll_until(PtyTerminal& terminal, const std::function<bool()>& condition,
                                           std::string_view description, Timeout timeout = default_timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return testing::AssertionSuccess();
        if (!terminal.running())
            return testing::AssertionFailure() << "the program ended (" << terminal.status() << ") before "
                                               << description << '\n' << terminal.screen_dump();
        if (std::chrono::steady_clock::now() >= deadline)
            return testing::AssertionFailure() << "timed out waiting for " << description << '\n'
                                               << terminal.screen_dump();
        terminal.pump(std::chrono::milliseconds(10));
    }
}

inline testing::AssertionResult wait_until_waiting_for_a_key(PtyTerminal& terminal,
                                                             Timeout timeout = default_timeout) {
    return poll_until(terminal, [&] { return sleeping_in_poll(terminal.pid()); },
                      "the program waiting for a key", timeout);
}

// The first wait of the title screen, typing at row 14, column 3.
inline testing::AssertionResult reach_first_wait(PtyTerminal& terminal) {
    if (auto r = wait_for_row(terminal, 13, "PRESS ENTER TO CONTINUE."); !r) return r;
    return wait_for_line(terminal, first_wait_row, "?", first_wait_row, wait_column,
                         CursorShape::underline);
}

// Through the three waits to the scale length question (typing at row 4,
// column 28).
inline testing::AssertionResult reach_scale_question(PtyTerminal& terminal) {
    if (auto r = reach_first_wait(terminal); !r) return r;
    terminal.send(keys::enter);
    if (auto r = wait_for_row(terminal, 6, "THIS VERSION IS PUBLIC DOMAIN."); !r) return r;
    if (auto r = wait_for_cursor(terminal, 12, wait_column); !r) return r;
    terminal.send(keys::enter);
    if (auto r = wait_for_row(terminal, 4, "MAKE SURE PRINTER IS ON LINE."); !r) return r;
    if (auto r = wait_for_cursor(terminal, 9, wait_column); !r) return r;
    terminal.send(keys::enter);
    return wait_for_line(terminal, scale_question_row, std::string(scale_prompt), scale_question_row,
                         scale_column, CursorShape::underline);
}

// Answers the scale length and waits for the fret count question.
inline testing::AssertionResult reach_frets_question(PtyTerminal& terminal, std::string_view scale) {
    if (auto r = reach_scale_question(terminal); !r) return r;
    terminal.send(scale);
    terminal.send(keys::enter);
    return wait_for_line(terminal, frets_question_row, std::string(frets_prompt), frets_question_row,
                         frets_column, CursorShape::underline);
}

// The screen row of fret k as the table shows it.
inline std::string fret_row(int fret, std::string_view field) {
    return "FRET NUMBER " + std::to_string(fret) + "      " + std::string(field);
}

}  // namespace fret::e2e
